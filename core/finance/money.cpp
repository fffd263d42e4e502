/*
 * Converts rupee amounts between doubles and whole paise, rounds quantities to thousandths, and
 * prints paise as rupee text.
 */
#include "core/finance/money.h"

#include <cmath>

#include "core/db/row.h"

namespace velmora::finance {

Cents toCents(double amount) { return db::paiseOf(amount); }

double fromCents(Cents cents) { return static_cast<double>(cents) / 100.0; }

// 12.34567 becomes 12346 thousandths, so 12.346.
double roundQuantity(double q) { return static_cast<double>(std::llround(q * 1000.0)) / 1000.0; }

// Drops a trailing zero and the point itself: 10050 prints "100.5", 1200 prints "12", and -5
// prints "-0.05".
std::string rupeesText(Cents cents) {
  const bool negative = cents < 0;
  const Cents a = negative ? -cents : cents;
  std::string s = std::to_string(a / 100);
  const Cents frac = a % 100;
  if (frac != 0) {
    s += '.';
    s += static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) s += static_cast<char>('0' + frac % 10);
  }
  return negative ? "-" + s : s;
}

}  // namespace velmora::finance
