#include "core/crops/crop_undo.h"

#include "core/crops/crop_service.h"

namespace velmora::crops {

using finance::Ledger;
using finance::RecordBy;
using finance::Undone;
using finance::UndoTarget;

void addUndoHandlers(finance::UndoHandlers& handlers) {
  handlers.add("crop_sowing", [](Ledger& ledger, const RecordBy& by, const UndoTarget& t) -> Undone {
    CropService crops(ledger.sql(), ledger.clock(), ledger.ids());
    // An entry no crop record owns (a typed one naming the sowing, say)
    // takes the plain reversal.
    if (!crops.undoByEntry(By{by.farmId, by.user, t.today}, t.entryId)) return {};
    return {true, std::nullopt};
  });
}

}  // namespace velmora::crops
