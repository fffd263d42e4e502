/*
 * Builds once, on first call, the single handler set that milk, crops and feed_store each register
 * into; route_table passes it to the books routes.
 */
#include "core/app/undo_owners.h"

#include "core/crops/crop_undo.h"
#include "core/feed_store/store_undo.h"
#include "core/milk/milk_undo.h"

namespace velmora {

const finance::UndoHandlers& undoOwners() {
  static const finance::UndoHandlers owners = [] {
    finance::UndoHandlers h;
    milk::addUndoHandlers(h);
    crops::addUndoHandlers(h);
    feed_store::addUndoHandlers(h);
    return h;
  }();
  return owners;
}

}  // namespace velmora
