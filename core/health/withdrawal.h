#pragma once
// Withdrawal: how long an animal's milk and meat must stay out of the food
// chain after a treatment. One treatment's withdrawal is a pure function of
// the event, the drug library and the farm's clock; the service merges them
// per animal and answers the "do not sell" warnings and whether a day's milk
// is withheld. Nothing here is stored: every answer is computed from the
// records, so a warning ends by itself.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/db/sql.h"
#include "core/health/farm_time.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::health {

struct ProductDays {
  std::string name;
  std::optional<double> milkDays, meatDays;
  // The name in lower case, made once: every treatment looks it up.
  const std::string& lowerName() const {
    if (lowerCache.size() != name.size()) lowerCache = toLower(name);
    return lowerCache;
  }
  mutable std::string lowerCache = {};
};

struct TreatmentFacts {
  std::string date;  // farm-local date given
  std::optional<std::string> notes;
  std::optional<std::string> withdrawalEndDate;
};

struct Withdrawal {
  std::optional<Millis> milkSafeAt;
  std::optional<Millis> firstSafeMilking;  // epoch ms
  std::optional<std::string> firstSafeMilkingDate, firstSafeMilkingTime;
  std::optional<Millis> meatSafeAt;
  std::optional<std::string> meatSafeDate;
  std::optional<std::string> drug;
  std::optional<double> milkDays, meatDays;
  bool hasAdminTime = false;
  Millis administeredAt = 0;  // the treatment's day at its time given, else 00:00
};

// The longest withdrawal a record or a product may carry, in days.
inline constexpr int kLongestWithdrawalDays = 3650;

// The milkings of every farm day, in hours after the start of the day, and
// the names the milk book gives them, in the same order.
inline constexpr int kMilkingHours[] = {6, 14, 22};
inline constexpr const char* kMilkingSessions[] = {"morning", "afternoon", "evening"};

// The milkings of one animal on one farm day whose milk must not be sold or
// drunk, and the first safe milking after the last of them.
struct WithheldMilkings {
  std::set<std::string> sessions;
  std::string untilDate, untilTime;
};

// Whether the milking at `milking` falls under this treatment's withdrawal:
// at or after the drug was given and before the first safe milking. Milk
// drawn before the drug went in is not touched by it.
bool withholdsMilking(const Withdrawal& w, Millis milking);

// The first milking slot at or after T.
Millis firstMilkingSlotAtOrAfter(const FarmTime& time, Millis t);
// The product a drug name stands for: the first (library order) whose name
// contains it, else the first whose name it contains; case ignored.
const ProductDays* matchProduct(const std::vector<ProductDays>& library, const std::string& name);
Withdrawal treatmentWithdrawal(const TreatmentFacts& event, const std::vector<ProductDays>& library,
                               const FarmTime& time);
// Merges a newer-listed event's withdrawal into the animal's record so far.
void mergeWithdrawal(Withdrawal& current, const Withdrawal& next);
json toJson(const Withdrawal& w);

class WithdrawalService {
 public:
  WithdrawalService(db::Sql& sql, std::string farmId);

  // Every animal whose milk or meat withdrawal may still run at `now`,
  // merged from all of its events that can still hold one.
  std::map<std::string, Withdrawal> byAnimal(Millis now);
  // The two warnings (milk, meat) of every animal still under withdrawal at
  // `now`, earliest first.
  json warnings(Millis now);
  // The milkings of farm-local date D whose milk is withheld, per animal,
  // from the same withdrawal of each treatment as the warnings: whatever
  // set it (milk days, a typed end date, both, several treatments), a
  // milking before the first safe milking is withheld, one at or after it
  // is not.
  std::map<std::string, WithheldMilkings> milkWithheldOn(const std::string& date);

  const FarmTime& time() const { return time_; }

 private:
  std::vector<ProductDays> library();
  // Each event that can still hold a withdrawal on farm-local date D (or
  // later), with its animal, newest first.
  std::vector<std::pair<std::string, Withdrawal>> eventWithdrawals(const std::string& day);
  db::Sql& sql_;
  std::string farmId_;
  FarmTime time_;
};

std::string farmZone(db::Sql& sql, const std::string& farmId);

}  // namespace velmora::health
