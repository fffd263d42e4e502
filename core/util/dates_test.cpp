/*
 * Checks the calendar-date rule against leap years, impossible days and malformed text. It then
 * checks that finance, ledger and animal routes refuse impossible dates with 400 and write
 * nothing.
 */
#include "core/util/dates.h"

#include <gtest/gtest.h>

#include "core/testing/temp_farm.h"
#include "core/util/record_fields.h"

namespace velmora {
namespace {

TEST(CalendarDate, OnlyDaysTheCalendarHas) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2026-02-28", true},  {"2024-02-29", true},  {"2000-02-29", true},   {"2026-12-31", true},
      {"2026-02-29", false}, {"1900-02-29", false}, {"2026-02-31", false},  {"2026-04-31", false},
      {"2026-13-01", false}, {"2026-00-10", false}, {"2026-01-00", false},  {"2026-1-01", false},
      {"2026-01-01 ", false}, {"+026-01-01", false}, {"2026/01/01", false}, {"", false},
      {"２０２６-01-01", false},
  };
  // 2000 is a leap year and 1900 is not, so the century rule is covered in both directions.
  for (const auto& c : cases) EXPECT_EQ(isCalendarDate(c.text), c.ok) << c.text;
  // Record dates add a year range to the same rule.
  EXPECT_FALSE(fields::isRecordDate("2026-02-31"));
  EXPECT_FALSE(fields::isRecordDate("1899-12-31"));
  EXPECT_TRUE(fields::isRecordDate("2026-02-28"));
}

// Every money route that takes a date refuses one the calendar lacks.
TEST(CalendarDate, TheBooksRefuseImpossibleDates) {
  testing::TestCore t;
  ASSERT_EQ(t.createFarm().status, 200);
  // The same key serves every body, since each one is refused and nothing is recorded under it.
  const char* key = "11111111-1111-4111-8111-111111111111";
  const json bodies[] = {
      {{"action", "opening"}, {"key", key}, {"date", "2025-02-31"}, {"cash", 1000}},
      {{"action", "stock_count"}, {"key", key}, {"date", "2025-11-31"}, {"what", "feed"}, {"counted", 10}},
      {{"action", "depreciation"}, {"key", key}, {"date", "2025-06-31"}, {"amount", 50}},
      {{"action", "lock"}, {"through", "2025-09-31"}},
      {{"action", "close_year"}, {"year_end", "2025-06-31"}},
  };
  for (const auto& body : bodies) {
    auto a = t.call("POST", "/api/finance/period", body);
    // Each period action is refused whether its date is named date, through or year_end.
    EXPECT_EQ(a.status, 400) << body.dump() << " → " << a.body.dump();
  }
  auto entry = t.call("POST", "/api/finance/entries",
                      json{{"action", "money_out"}, {"key", key}, {"date", "2025-02-30"}, {"amount", 100},
                           {"reason", "other_cost"}, {"paid", "cash"}});
  EXPECT_EQ(entry.status, 400) << entry.body.dump();
  auto born = t.call("POST", "/api/animals", json{{"tag_id", "C1"}, {"sex", "female"}, {"life_stage", "calf"},
                                                   {"dob", "2025-02-29"}});
  EXPECT_EQ(born.status, 400) << born.body.dump();
  // No finance entry was written by any of the refused calls.
  t.core().database()->read([](db::Sql& sql) { EXPECT_TRUE(sql.all("SELECT id FROM fin_entries", {}).empty()); });
  // The refused lock left the books with no locked-through date.
  EXPECT_TRUE(t.call("GET", "/api/finance/period").body["lockedThrough"].is_null());
}

}  // namespace
}  // namespace velmora
