#pragma once
// The rate a milk buyer pays for one delivery, worked out from the buyer's
// rate card and the company's test of the milk. Pure rules: no database.
#include <optional>
#include <string>
#include <variant>

namespace velmora::milk {

// One rate card as stored (`milk_buyer_terms`).
struct RateCard {
  std::string basis;  // litre, ts or fat_snf
  double baseRate = 0;
  double standardTs = 13;
  std::optional<double> standardFat, standardSnf, fatRate, snfRate;
};

// The company's test of the milk as typed.
struct MilkTest {
  std::optional<double> fat, snf, lr;
};

// What a test comes to once SNF and total solids are worked out.
struct Solids {
  std::optional<double> fat, snf, ts;
};

struct Priced {
  double rate = 0;
  Solids solids;
};

// Pricing rounds to 2 decimals with halves upward.
double priceRound(double v);
// SNF from a lactometer reading: 0.25 × LR + 0.22 × fat + 0.72.
double snfFromLactometer(double lr, double fat);
// SNF as typed, else from the lactometer reading when fat is known; TS =
// fat + SNF when both are known.
Solids solidsOf(const MilkTest& test, bool snfFromLr);
// The card's rate for the test, or the refusal to show.
std::variant<Priced, std::string> priceByCard(const RateCard& card, const MilkTest& test);

// The days one slip of a cycle covers: weekly 7, fortnightly 15, monthly 30.
int cycleDays(const std::string& cycle);

}  // namespace velmora::milk
