/*
 * Checks how loose answers from a slip-reading service are turned into a clean draft. Single
 * values are tested on tables, where each raw JSON input is paired with what should come back and
 * nullopt means the input is refused. The last test runs a whole service answer plus a pasted
 * message through slipDraft.
 */
#include "core/milk/slip_draft.h"

#include <gtest/gtest.h>

namespace velmora::milk {
namespace {

TEST(SlipDraft, DatesAndAmounts) {
  struct DateCase {
    json given;
    std::optional<std::string> read;
  };
  // Year-month-day and day/month/year are both read, with slash, dot or dash as the separator, and
  // outer spaces are trimmed. The two-digit year 25 reads as 2025. Impossible days, month 13, day
  // 0, month names and non-string JSON give nullopt.
  for (const DateCase& c : std::vector<DateCase>{
           {"2025-11-30", "2025-11-30"},
           {" 2025-11-30 ", "2025-11-30"},
           {"2025-02-30", std::nullopt},
           {"30/11/2025", "2025-11-30"},
           {"1.12.25", "2025-12-01"},
           {"07-12-2025", "2025-12-07"},
           {"31/02/2025", std::nullopt},
           {"12/13/2025", std::nullopt},
           {"0/11/2025", std::nullopt},
           {"30 Nov 2025", std::nullopt},
           {20251130, std::nullopt},
       })
    EXPECT_EQ(draftDate(c.given), c.read) << c.given;

  struct AmountCase {
    json given;
    double limit;
    std::optional<double> read;
  };
  // Numbers are rounded to two places (1234.567 gives 1234.57), and strings may carry grouping
  // commas and spaces. A currency prefix, zero, a negative, null or anything above `limit` is
  // refused, but a value equal to the limit is kept.
  for (const AmountCase& c : std::vector<AmountCase>{
           {1234.567, 1e9, 1234.57},
           {"1,23,456.50", 1e9, 123456.5},
           {" 9 500 ", 1e9, 9500},
           {"Rs 500", 1e9, std::nullopt},
           {0, 1e9, std::nullopt},
           {-5, 1e9, std::nullopt},
           {"20.5", 20, std::nullopt},
           {20, 20, 20},
           {nullptr, 1e9, std::nullopt},
       })
    EXPECT_EQ(draftAmount(c.given, c.limit), c.read) << c.given;
}

TEST(SlipDraft, MonthNamedInALabelAndThePaidDate) {
  using Month = std::optional<std::pair<std::string, std::string>>;
  // A month named in a label becomes its first and last day, so "February-24" ends on the 29th. A
  // four-letter "sept", the year 1999 in either shape, and month 13 are not taken.
  for (auto [label, month] : std::vector<std::pair<std::string, Month>>{
           {"Volume bonus Nov 2025", Month({"2025-11-01", "2025-11-30"})},
           {"Chilling for February-24", Month({"2024-02-01", "2024-02-29"})},
           {"Quality bonus 12/2025", Month({"2025-12-01", "2025-12-31"})},
           {"sept 2025 incentive", std::nullopt},
           {"Transport 1999-12", std::nullopt},
           {"Dec 1999", std::nullopt},
           {"Testing 13/2025", std::nullopt},
           {"Advance", std::nullopt},
       })
    EXPECT_EQ(monthInLabel(label), month) << label;

  EXPECT_EQ(paidDateInText("Nestle: Rs 52,340 credited to your account on 08/12/2025. Ref 991"), "2025-12-08");
  EXPECT_EQ(paidDateInText("Payment date: 2025-12-09"), "2025-12-09");
  // A date counts as paid only when it follows a payment word by at most 20 characters. In the
  // first case, " to your account on " is exactly 20.
  EXPECT_EQ(paidDateInText("Period 01/12/2025 to 07/12/2025, amount 5000"), std::nullopt) << "no word before it";
  EXPECT_EQ(paidDateInText("Paid for milk of the whole first week of the month 08/12/2025"), std::nullopt)
      << "more than 20 characters after the word";
}

TEST(SlipDraft, TheDraftFromTheServiceAndTheMessage) {
  const json service = json::parse(R"({
      "period_from": "07/12/2025", "period_to": "2025-12-01", "slip_ref": "  A-77  ", "slip_date": "2025-12-10",
      "litres": "1,050.5", "fat": 4.2, "snf": 25, "milk_amount": "900", "net_paid": 915,
      "lines": [
        {"type": "volume_bonus", "label": "  Bonus Nov 2025 ", "amount": 50},
        {"type": "transport", "label": "Truck", "amount": "30", "for_from": "2025-12-01", "for_to": "2025-12-07"},
        {"type": "lottery", "amount": 10},
        {"type": "tax", "amount": 0},
        "junk"
      ]})");
  // The period comes back in order (1 to 7 December) and the message's 11-12-2025 replaces the
  // slip date. Lottery, the zero tax and "junk" are dropped, and the bonus gets November from its
  // label. Transport is taken off: 915 − (900 + 50 − 30) = −5.
  const json draft = slipDraft(service, "Transferred on 11-12-2025");
  EXPECT_EQ(draft, json::parse(R"({
      "period_from": "2025-12-01", "period_to": "2025-12-07", "slip_ref": "A-77", "slip_date": "2025-12-11",
      "litres": 1050.5, "fat": 4.2, "snf": null, "milk_amount": 900, "net_paid": 915,
      "lines": [
        {"type": "volume_bonus", "label": "Bonus Nov 2025", "amount": 50, "for_from": "2025-11-01", "for_to": "2025-11-30"},
        {"type": "transport", "label": "Truck", "amount": 30, "for_from": "2025-12-01", "for_to": "2025-12-07"}
      ],
      "mismatch": -5.0})"));
  EXPECT_EQ(slipDraft(service, "")["slip_date"], "2025-12-10") << "without a date in the message, the service's";

  json paid = service;
  paid["net_paid"] = 920.5;
  // 920.5 − 920 = 0.5, under a rupee, so no mismatch is reported.
  EXPECT_TRUE(slipDraft(paid, "")["mismatch"].is_null()) << "within a rupee";
  paid.erase("net_paid");
  EXPECT_TRUE(slipDraft(paid, "")["mismatch"].is_null()) << "nothing to compare";
  // A 60-character ref is cut to its first 40.
  EXPECT_EQ(slipDraft(json::parse(R"({"slip_ref": ")" + std::string(60, 'x') + R"("})"), "")["slip_ref"],
            std::string(40, 'x'));
  const json empty = slipDraft(json::object(), "");
  EXPECT_TRUE(empty["milk_amount"].is_null());
  EXPECT_EQ(empty["lines"], json::array());
}

}  // namespace
}  // namespace velmora::milk
