/*
 * Table-driven checks of treatmentWithdrawal's release rules across zones and clock changes, of
 * filling day counts from a drug library, and of mergeWithdrawal keeping the latest milk and the
 * latest meat.
 */
#include "core/health/withdrawal.h"

#include <gtest/gtest.h>

#include "core/util/record_fields.h"

namespace velmora::health {
namespace {

// Empty expected strings mean that no value must be produced; a null endDate means no typed end
// date.
struct SlotCase {
  const char* name;
  const char* zone;
  const char* date;
  const char* notes;  // detail notes of the treatment
  const char* endDate;
  const char* firstSafe;  // farm-local "YYYY-MM-DD HH:MM", or "" for none
  const char* firstSafeUtc;  // the same instant in UTC, or ""
  const char* meatSafe;      // farm-local date, or ""
};

// Karachi's fixed offset puts the slots at 01, 09 and 17 UTC. In the first case, 21:30 plus 72
// hours is 2025-03-04 21:30, whose next slot is 22:00 (17:00Z). In the autumn case, 22:00 summer
// time plus 72 hours is 21:00 winter time, so the 22:00 slot the same day is safe. Meat days of 28
// from 1 March give 29 March.
const SlotCase kSlots[] = {
    {"late evening dose: released at 21:30, the 22:00 slot counts", "Asia/Karachi", "2025-03-01",
     "admin_time: 21:30 | milk_withdrawal_days: 3", nullptr, "2025-03-04 22:00", "2025-03-04T17:00:00.000Z", ""},
    {"a slot equal to the release is safe", "Asia/Karachi", "2025-03-01", "admin_time: 22:00 | milk_withdrawal_days: 3",
     nullptr, "2025-03-04 22:00", "2025-03-04T17:00:00.000Z", ""},
    {"released at 05:59: the 06:00 slot the same day", "Asia/Karachi", "2025-03-01",
     "admin_time: 05:59 | milk_withdrawal_days: 2", nullptr, "2025-03-03 06:00", "2025-03-03T01:00:00.000Z", ""},
    {"no time: from midnight, the first milking is 06:00", "Asia/Karachi", "2025-03-01", "milk_withdrawal_days: 3",
     nullptr, "2025-03-04 06:00", "2025-03-04T01:00:00.000Z", ""},
    {"only a typed end date: 06:00 of that date, no meat", "Asia/Karachi", "2025-03-01", "drug: Penstrep",
     "2025-03-10", "2025-03-10 06:00", "2025-03-10T01:00:00.000Z", ""},
    {"meat days give the meat-safe date", "Asia/Karachi", "2025-03-01",
     "admin_time: 10:00 | milk_withdrawal_days: 4 | meat_withdrawal_days: 28", nullptr, "2025-03-05 14:00",
     "2025-03-05T09:00:00.000Z", "2025-03-29"},
    {"other devices' keys", "Asia/Karachi", "2025-03-01", "adminTime: 21:30 | milk_discard_days: 3 | meat_withhold_days: 7",
     nullptr, "2025-03-04 22:00", "2025-03-04T17:00:00.000Z", "2025-03-08"},
    {"days across the spring change: 72 hours end at 22:30 summer time, past the 22:00 slot", "Europe/London",
     "2025-03-28", "admin_time: 21:30 | milk_withdrawal_days: 3", nullptr, "2025-04-01 06:00",
     "2025-04-01T05:00:00.000Z", ""},
    {"days across the autumn change: 72 hours end at 21:00 winter time", "Europe/London", "2025-10-24",
     "admin_time: 22:00 | milk_withdrawal_days: 3", nullptr, "2025-10-27 22:00", "2025-10-27T22:00:00.000Z", ""},
    {"an unreadable time counts from midnight", "UTC", "2025-03-01", "admin_time: evening | milk_withdrawal_days: 1",
     nullptr, "2025-03-02 06:00", "2025-03-02T06:00:00.000Z", ""},
    {"nothing to withdraw", "UTC", "2025-03-01", "drug: Vitamin", nullptr, "", "", ""},
    {"0 days of meat hold nothing back, even given late in the day", "UTC", "2025-03-01",
     "admin_time: 22:00 | milk_withdrawal_days: 2 | meat_withdrawal_days: 0", nullptr, "2025-03-03 22:00",
     "2025-03-03T22:00:00.000Z", ""},
    {"0 days of milk hold nothing back", "UTC", "2025-03-01", "admin_time: 22:00 | milk_withdrawal_days: 0", nullptr,
     "", "", ""},
    {"0 days of milk and a typed end date: the end date holds", "UTC", "2025-03-01", "milk_withdrawal_days: 0",
     "2025-03-04", "2025-03-04 06:00", "2025-03-04T06:00:00.000Z", ""},
};

// Each case runs with an empty library, so only the notes and the end date decide; SCOPED_TRACE
// names the failing case.
TEST(Withdrawal, FirstSafeMilkingOnTheFarmsSlots) {
  for (const SlotCase& c : kSlots) {
    SCOPED_TRACE(c.name);
    const FarmTime time(c.zone);
    TreatmentFacts facts{c.date, std::string(c.notes), c.endDate ? std::optional<std::string>(c.endDate) : std::nullopt};
    const Withdrawal w = treatmentWithdrawal(facts, {}, time);
    if (std::string(c.firstSafe).empty()) {
      EXPECT_FALSE(w.firstSafeMilking);
    } else {
      ASSERT_TRUE(w.firstSafeMilking);
      EXPECT_EQ(*w.firstSafeMilkingDate + " " + *w.firstSafeMilkingTime, c.firstSafe);
      // Checking the UTC instant as well as the local text catches a slot placed at the right wall
      // time but the wrong offset.
      EXPECT_EQ(isoMoment(*w.firstSafeMilking), c.firstSafeUtc);
    }
    if (std::string(c.meatSafe).empty()) EXPECT_FALSE(w.meatSafeAt);
    else EXPECT_EQ(w.meatSafeDate.value_or("none"), c.meatSafe);
  }
}

// "Oxytet" is found by the first pass, and the typed drug name is kept. "banamine 10ml" is found
// by the second pass, where the typed 2 milk days win and meat comes from the product. A product
// key with no drug takes the product's name, and a blank name matches nothing.
TEST(Withdrawal, DaysFromTheDrugLibrary) {
  const FarmTime time("UTC");
  const std::vector<ProductDays> library{{"Banamine", 1, 4}, {"Oxytetracycline LA", 4, 28}};
  Withdrawal w = treatmentWithdrawal({"2025-03-01", "drug: Oxytet", std::nullopt}, library, time);
  EXPECT_EQ(w.milkDays, 4);
  EXPECT_EQ(w.meatDays, 28);
  EXPECT_EQ(w.drug, "Oxytet");
  EXPECT_EQ(w.meatSafeDate, "2025-03-29");
  // A drug text holding a product's whole name matches too, and a typed day
  // count wins over the product's.
  w = treatmentWithdrawal({"2025-03-01", "drug: banamine 10ml | milk_withdrawal_days: 2", std::nullopt}, library, time);
  EXPECT_EQ(w.milkDays, 2);
  EXPECT_EQ(w.meatDays, 4);
  // `product` is looked up when there is no drug, and names the drug.
  w = treatmentWithdrawal({"2025-03-01", "product: OXYTETRACYCLINE", std::nullopt}, library, time);
  EXPECT_EQ(w.drug, "Oxytetracycline LA");
  EXPECT_EQ(w.milkDays, 4);
  EXPECT_EQ(matchProduct(library, "  "), nullptr);
}

// The newer event gives 5 March plus 5 days, which is 06:00 on 10 March, and meat to 1 April. The
// older one gives 2 March plus 10 days, 06:00 on 12 March, which is later and so replaces the milk
// side, drug included. The event dated 4 March has no days, so it replaces nothing and only fills
// the empty drug.
TEST(Withdrawal, MergeKeepsLatestMilkAndLatestMeat) {
  const FarmTime time("UTC");
  // Newest first, as the service reads them: the newer has milk to 10 March
  // and meat to 1 April, the older milk to 12 March and no meat.
  Withdrawal w = treatmentWithdrawal(
      {"2025-03-05", "drug: Newer | milk_withdrawal_days: 5 | meat_withdrawal_days: 27", std::nullopt}, {}, time);
  const Withdrawal older = treatmentWithdrawal({"2025-03-02", "milk_withdrawal_days: 10", std::nullopt}, {}, time);
  mergeWithdrawal(w, older);
  EXPECT_EQ(w.firstSafeMilkingDate, "2025-03-12");
  EXPECT_EQ(w.meatSafeDate, "2025-04-01");
  // The replacing record keeps its own (lack of a) drug: it takes only the
  // drug of the event that replaced it.
  EXPECT_EQ(w.drug, std::nullopt);
  Withdrawal later = treatmentWithdrawal({"2025-03-04", "drug: Later", std::nullopt}, {}, time);
  mergeWithdrawal(w, later);
  EXPECT_EQ(w.drug, "Later");
}

}  // namespace
}  // namespace velmora::health
