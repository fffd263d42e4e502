#pragma once
// Milk buyers are parties of the books (kind `buyer`); the milk records
// ask the parties' owner about them and never read its table.
#include <string>

#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {

struct Buyer {
  std::string id;  // lower case
  std::string name;
};

// The party must be on the farm ("That buyer is not on this farm.") and a
// buyer ("Choose a milk buyer."), both 400 invalid_request.
Buyer requireBuyer(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId,
                   const std::string& partyId);

// Active buyers by name without regard to case, then id: id, name, phone.
json activeBuyers(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId);

}  // namespace velmora::milk
