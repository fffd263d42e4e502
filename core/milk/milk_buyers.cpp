/*
 * Reaches milk buyers only through finance::Parties. requireBuyer refuses a party missing from the
 * farm or not of kind buyer, and returns its lower-cased id and its name; activeBuyers hands back
 * the parties' own list of active buyers.
 */
#include "core/milk/milk_buyers.h"

#include "core/api/api_error.h"
#include "core/finance/parties.h"
#include "core/util/ids.h"

namespace velmora::milk {

Buyer requireBuyer(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId,
                   const std::string& partyId) {
  auto party = finance::Parties(sql, clock, ids).find(farmId, partyId);
  if (!party) throw api::invalidRequest("That buyer is not on this farm.");
  if ((*party)["kind"] != "buyer") throw api::invalidRequest("Choose a milk buyer.");
  // The id is lower-cased so it matches other lower-case ids.
  return Buyer{toLower((*party)["id"].get<std::string>()), (*party)["name"].get<std::string>()};
}

json activeBuyers(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId) {
  return finance::Parties(sql, clock, ids).activeOfKind(farmId, "buyer");
}

}  // namespace velmora::milk
