#pragma once
// The buyers' rate cards. Owns `milk_buyer_terms`. A buyer has at most one
// card per `effective_from`; the card in force on a day is the one with the
// latest `effective_from` on or before it. Cards are never deleted: a new
// price is a new card from a new date, and saved deliveries keep their rate.
#include <optional>
#include <string>

#include "core/db/sql.h"
#include "core/milk/sale_pricing.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {

struct CardInput {
  std::string partyId, effectiveFrom, basis, cycle;
  double baseRate = 0;
  std::optional<double> standardTs, standardFat, standardSnf, fatRate, snfRate;
  std::optional<std::string> note;
};

class RateCards {
 public:
  RateCards(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // Replaces the buyer's card of the same day, else adds one.
  void save(const std::string& farmId, const std::string& user, const CardInput& in);
  // Every card of the farm by buyer, then newest `effective_from` first.
  void writeList(JsonOut& out, const std::string& farmId);
  std::optional<RateCard> inForce(const std::string& farmId, const std::string& partyId, const std::string& day);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::milk
