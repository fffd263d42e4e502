#pragma once
// Money rules of the books. Whether an entry balances is decided in whole
// paise (integers); stored amounts are those paise divided by 100.
#include <cstdint>
#include <string>

namespace velmora::finance {

using Cents = std::int64_t;

// An amount's paise: the amount times 100 rounded to the nearest integer.
Cents toCents(double amount);
// The stored rupee value of a number of paise.
double fromCents(Cents cents);
// Quantities on lines keep 3 decimals.
double roundQuantity(double q);
// Rupees as plain text for messages: "100", "100.5", "-2.05".
std::string rupeesText(Cents cents);

}  // namespace velmora::finance
