#include "core/crops/crop_undo.h"

#include "core/crops/crop_service.h"
#include "core/util/record_fields.h"

namespace velmora::crops {

using finance::Ledger;
using finance::RecordBy;
using finance::Undone;
using finance::UndoTarget;

void addUndoHandlers(finance::UndoHandlers& handlers) {
  handlers.add("crop_sowing", [](Ledger& ledger, const RecordBy& by, const UndoTarget& t) -> Undone {
    // The undo row takes the request's moment; its id is a fresh one.
    const FixedClock clock(fields::parseMoment(t.now).value_or(SystemClock().nowMillis()));
    RandomIds ids;
    CropService crops(ledger.sql(), clock, ids);
    // An entry no crop record owns (a typed one naming the sowing, say)
    // takes the plain reversal.
    if (!crops.undoByEntry(By{by.farmId, by.user, t.today}, t.entryId)) return {};
    return {true, std::nullopt};
  });
}

}  // namespace velmora::crops
