/*
 * Checks the grace rule: latestRecordDay answers the UTC day after now's, even across a year's
 * end, and refuseFutureDay throws only for a day later than the latest it is given, however old
 * the day is.
 */
#include "core/util/future_day.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"

namespace velmora {

TEST(FutureDay, RecordsMayCarryUpToTheUtcDayAfterNow) {
  struct Case {
    Millis now;
    const char* latest;
  } cases[] = {{1765584000000, "2025-12-14"},                     // 2025-12-13 00:00 UTC
               {1765584000000 + 23 * 3600000LL, "2025-12-14"},    // 23:00 UTC, already the 14th in Asia
               {1765584000000 + 24 * 3600000LL, "2025-12-15"},
               {1767139200000 + 12 * 3600000LL, "2026-01-01"}};  // 2025-12-31 noon: over the year's end
  // The timestamp is printed on failure, so the case that broke can be found.
  for (const auto& c : cases) EXPECT_EQ(latestRecordDay(c.now), c.latest) << c.now;
}

TEST(FutureDay, RefusesOnlyDaysAfterTheLatest) {
  struct Case {
    const char* day;
    bool refused;
  } cases[] = {{"2025-12-13", false}, {"2025-12-14", false}, {"1999-12-31", false},
               {"2025-12-15", true},  {"2026-01-01", true}};
  for (const auto& c : cases) {
    // Each case passes through one of two branches: a taken day must not expect a refusal, and a
    // refused day must land in the catch with the exact error text.
    try {
      refuseFutureDay(c.day, "2025-12-14");
      EXPECT_FALSE(c.refused) << c.day << " was taken";
    } catch (const api::ApiError& e) {
      EXPECT_TRUE(c.refused) << c.day << " was refused";
      EXPECT_EQ(e.body()["error"], "The date cannot be in the future.");
    }
  }
}

}  // namespace velmora
