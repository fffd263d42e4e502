#pragma once
// Milk delivered to buyers, priced by the buyer's rate card (or a typed
// rate) and posted to the books with the delivery. Owns `milk_deliveries`.
// A delivery is written once; undoing it marks it and reverses its entry.
#include <optional>
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {

struct DeliveryInput {
  std::string key;  // the form's request key, lower case
  std::string partyId, day, shift;
  double litres = 0;
  std::optional<double> fat, snf, lr, rejected, rate;
  std::optional<std::string> rejectReason;
};

struct DeliverySaved {
  std::string id;
  double rate = 0, amount = 0;
  bool duplicate = false;
};

// Litres and amounts of a buyer's active deliveries, in hundredths.
struct DeliveredSum {
  long long litres = 0, amount = 0;
};

class Deliveries {
 public:
  Deliveries(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // A repeat of a saved key answers the saved delivery and writes nothing.
  DeliverySaved record(const api::Actor& actor, const DeliveryInput& in);
  // Deliveries dated from `from` to `to`, newest day first, then newest made.
  void writeList(JsonOut& out, const std::string& farmId, const std::string& from, const std::string& to);
  // Net litres (litres less rejected) and amounts of the buyer's deliveries
  // of the period that are not undone.
  DeliveredSum activeSum(const std::string& farmId, const std::string& partyId, const std::string& from,
                         const std::string& to);

 private:
  std::optional<DeliverySaved> replay(const std::string& farmId, const DeliveryInput& in);
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::milk
