/*
 * Season labels come from the month of a date and, from January to March only, from whether the
 * catalogue counts the crop as Rabi. seasonBefore steps a label back a year by matching it against
 * two patterns. nextSowingDate scans forward, month by month, through the catalogue's sowing
 * months for the crop.
 */
#include "core/crops/seasons.h"

#include <cctype>
#include <cstdio>
#include <regex>

#include "core/crops/catalogue.h"

namespace velmora::crops {

namespace {

std::string twoDigits(int n) {
  char buf[8];
  // Keeps the last two digits and folds a negative remainder back into 0..99: 100 gives "00" and
  // -1 gives "99".
  std::snprintf(buf, sizeof buf, "%02d", ((n % 100) + 100) % 100);
  return buf;
}

}  // namespace

std::string seasonLabel(const std::string& date, const std::string& cropKey) {
  // Reads the year from characters 0-3 and the month from characters 5-6; std::stoi throws when
  // they are not digits.
  const int year = std::stoi(date.substr(0, 4));
  const int month = std::stoi(date.substr(5, 2));
  // September to December opens a Rabi season that ends the next year: 2099-12-31 gives "Rabi
  // 2099-00".
  if (month >= 9) return "Rabi " + std::to_string(year) + "-" + twoDigits(year + 1);
  if (month <= 3) {
    // A Rabi crop sown from January to March belongs to the Rabi season that began the year
    // before; any other crop in those months is Spring.
    if (isRabi(cropKey)) return "Rabi " + std::to_string(year - 1) + "-" + twoDigits(year);
    return "Spring " + std::to_string(year);
  }
  return "Kharif " + std::to_string(year);
}

std::string seasonBefore(const std::string& label) {
  static const std::regex rabi("^Rabi (\\d{4})-(\\d{2})$");
  static const std::regex endsInYear("^(.*\\D|)(\\d{4})$");
  std::smatch m;
  if (std::regex_match(label, m, rabi)) {
    const int year = std::stoi(m[1]);
    // The short year is decremented on its own and wrapped, so "Rabi 2000-00" steps back to "Rabi
    // 1999-99", not to a three-digit year.
    return "Rabi " + std::to_string(year - 1) + "-" + twoDigits(std::stoi(m[2]) - 1);
  }
  // The first group is either empty or ends in a non-digit, so exactly four digits must end the
  // label. "Plot 12345" fails the pattern and stays as it is, while "2030" matches with an empty
  // prefix.
  if (std::regex_match(label, m, endsInYear)) return m[1].str() + std::to_string(std::stoi(m[2]) - 1);
  return label;
}

std::string nextSowingDate(const std::string& today, const std::string& cropKey) {
  const CropInfo* crop = findCrop(cropKey);
  if (!crop || crop->sowMonths.empty()) return today;
  int year = std::stoi(today.substr(0, 4));
  const int month = std::stoi(today.substr(5, 2));
  // A date inside a sowing month comes back unchanged, even in mid-month, not moved to the first.
  for (int m : crop->sowMonths)
    if (m == month) return today;
  for (int step = 1; step <= 12; ++step) {
    int m = month + step;
    int y = year;
    // Months past December wrap into the next year: from December, one step ahead is January of
    // the following year.
    if (m > 12) {
      m -= 12;
      y += 1;
    }
    for (int s : crop->sowMonths)
      if (s == m) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-01", y, m);
        return buf;
      }
  }
  // Reached only when no listed sowing month falls in 1..12.
  return today;
}

}  // namespace velmora::crops
