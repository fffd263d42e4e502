#include "core/crops/crop_undo.h"

#include <utility>

#include "core/api/api_error.h"

namespace velmora::crops {

using finance::Ledger;
using finance::RecordBy;
using finance::Undone;
using finance::UndoTarget;

void addUndoHandlers(finance::UndoHandlers& handlers) {
  handlers.add("crop_sowing", [](Ledger& ledger, const RecordBy& by, const UndoTarget& t) -> Undone {
    const db::Params key{by.farmId, t.entryId};
    // The record tables and the column naming the record each one undoes;
    // both are fixed names, never input.
    for (const auto& [table, undoLink] : {std::pair{"crop_costs", "reverses_cost_id"},
                                          std::pair{"crop_cuts", "reverses_cut_id"},
                                          std::pair{"crop_sales", "reverses_sale_id"}}) {
      auto row = ledger.sql().one(std::string("SELECT ") + undoLink + " AS undoes FROM " + table +
                                      " WHERE farm_id = ? AND lower(entry_id) = lower(?) LIMIT 1",
                                  key);
      if (!row) continue;
      if ((*row)["undoes"].is_string() && !(*row)["undoes"].get<std::string>().empty())
        throw api::invalidRequest("This entry is itself the undo of a crop record.");
      throw api::invalidRequest("This entry belongs to a crop record. Undo it on the crop's page.");
    }
    return {};
  });
}

}  // namespace velmora::crops
