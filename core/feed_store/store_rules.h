#pragma once
// The feed store's number rules, kept apart from the database so each one
// can be tested on its own. Kilograms are held as whole grams (always a
// multiple of 10: two decimals of a kilogram) and money as whole paise, so
// every comparison and sum is exact.
#include <cstdint>
#include <optional>
#include <string>

#include "core/finance/money.h"

namespace velmora::feed_store {

using Grams = std::int64_t;
using finance::Cents;

// kg in one unit: kg 1, maund 40, tonne 1000, bag its typed weight (none
// when the bag has no weight above 0). None for an unknown unit.
std::optional<double> kgPerUnit(const std::string& unit, std::optional<double> bagKg);
// The typed quantity in grams, rounded to two decimals of a kilogram the way
// every stored amount is rounded. 0 when the unit gives no weight.
Grams gramsOf(double qty, const std::string& unit, std::optional<double> bagKg);

// Stored kilograms (a real with two decimals) to grams and back.
Grams gramsFromKg(double kg);
double kgFromGrams(Grams g);

// One feed's stock: kilograms (may be below zero: "short") and value (never
// below zero).
struct Stock {
  Grams g = 0;
  Cents value = 0;
};

// Rs per kg at the running average, two decimals; none while the stock
// holds no kilograms.
std::optional<double> averagePerKg(const Stock& s);

// Taking x grams out at the running average: the cost that leaves, the
// stock after, and whether the store held less than x.
struct TakeOut {
  Cents cost = 0;
  Stock after;
  bool shortfall = false;
};
TakeOut takeOut(const Stock& s, Grams x);

// What d grams added by a count are worth at the running average (0 when
// the stock has no average).
Cents valueAtAverage(const Stock& s, Grams d);

}  // namespace velmora::feed_store
