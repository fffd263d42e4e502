/*
 * Turns a cell value into a YYYY-MM-DD day. Numbers go through serialToDate. Text is squeezed by
 * normalised, then tried against five patterns in a fixed order, and each match is checked by
 * realDate. monthNamed turns month words into numbers, yearOf widens two-digit years, and
 * dateOrderFor picks which of two bare numbers is the day.
 */
#include "core/sheet/date_cell.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <regex>

#include "core/sheet/sheet.h"

namespace velmora::sheet {

namespace {

// The day of year/month/day when it is a real one from 1900 to 9999.
std::optional<std::string> realDate(int y, int m, int d) {
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February gets 29 only in leap years: 2024-02-29 passes, but 2023-02-29 and 1900-02-29 do not,
  // since 1900 divides by 100 but not by 400.
  if (d > days[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
  return out;
}

int yearOf(const std::string& y) {
  const int v = std::stoi(y);
  // Any two-digit year is 2000 plus it: "23" gives 2023 and "99" gives 2099.
  return y.size() == 2 ? 2000 + v : v;
}

// 1 to 12 for an English month name, its first three letters or "sept".
int monthNamed(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<const char*, 12> names{"january", "february", "march",     "april",   "may",      "june",
                                                     "july",    "august",   "september", "october", "november", "december"};
  for (int i = 0; i < 12; ++i) {
    const std::string full = names[i];
    // Matches the full name or its first three letters, so "sep" and "September" give 9; "sept" is
    // caught after the loop, and 0 means no month.
    if (name == full || name == full.substr(0, 3)) return i + 1;
  }
  return name == "sept" ? 9 : 0;
}

std::string normalised(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
      continue;
    }
    // A space is written only between words, so leading and trailing blanks vanish and "  3
    // April " becomes "3 April".
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace

DateOrder dateOrderFor(const std::optional<std::string>& countryCode) {
  static constexpr std::array<const char*, 12> monthFirst{"US", "PR", "GU", "VI", "AS", "MP",
                                                          "UM", "FM", "MH", "PW", "PH", "BZ"};
  if (!countryCode) return DateOrder::DayFirst;
  std::string c = *countryCode;
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::toupper(ch); });
  for (const char* m : monthFirst)
    if (c == m) return DateOrder::MonthFirst;
  return DateOrder::DayFirst;
}

std::optional<std::string> readDateText(std::string_view raw, DateOrder order) {
  const std::string t = normalised(raw);
  // Caps the text handed to the regexes at 64 characters.
  if (t.size() > 64) return std::nullopt;
  using std::regex;
  // The separator is captured and repeated through \2, so "2023-04/03" fails; anything after a T
  // or a blank, such as a time, is ignored.
  static const regex ymd(R"(^(\d{4})([-/. ])(\d{1,2})\2(\d{1,2})(?:(?:T| ).*)?$)");
  static const regex numeric(R"(^(\d{1,2})([-/. ])(\d{1,2})\2(\d{2}|\d{4})$)");
  static const regex dayMonth(R"(^(\d{1,2})(?:st|nd|rd|th)?[-/. ]+([A-Za-z]+)\.?(?:,[-/. ]*|[-/. ]+)(\d{2}|\d{4})$)", regex::icase);
  static const regex monthDay(R"(^([A-Za-z]+)\.?(?:,[-/. ]*|[-/. ]+)(\d{1,2})(?:st|nd|rd|th)?(?:,[-/. ]*|[-/. ]+)(\d{2}|\d{4})$)", regex::icase);
  static const regex yearMonth(R"(^(\d{4})[-/. ]+([A-Za-z]+)\.?(?:,[-/. ]*|[-/. ]+)(\d{1,2})$)", regex::icase);
  std::smatch m;
  if (std::regex_match(t, m, ymd)) return realDate(std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[4]));
  if (std::regex_match(t, m, numeric)) {
    const int a = std::stoi(m[1]), b = std::stoi(m[3]);
    // Example: "13.04.23" is 2023-04-13 day first, but month first it asks for month 13 and gives
    // no date.
    return order == DateOrder::DayFirst ? realDate(yearOf(m[4]), b, a) : realDate(yearOf(m[4]), a, b);
  }
  if (std::regex_match(t, m, dayMonth)) {
    // A word that is not a month, as in "Foo 3 2023", leaves this branch and the later patterns
    // are still tried.
    if (int month = monthNamed(m[2])) return realDate(yearOf(m[3]), month, std::stoi(m[1]));
  }
  if (std::regex_match(t, m, monthDay)) {
    if (int month = monthNamed(m[1])) return realDate(yearOf(m[3]), month, std::stoi(m[2]));
  }
  if (std::regex_match(t, m, yearMonth)) {
    if (int month = monthNamed(m[2])) return realDate(std::stoi(m[1]), month, std::stoi(m[3]));
  }
  return std::nullopt;
}

std::optional<std::string> readDateCell(const json& cell, DateOrder order) {
  // A number is a serial day; an empty result from serialToDate, as for -3, becomes none.
  if (cell.is_number()) {
    std::string day = serialToDate(cell.get<double>());
    if (day.empty()) return std::nullopt;
    return day;
  }
  if (cell.is_string()) return readDateText(cell.get<std::string>(), order);
  return std::nullopt;
}

}  // namespace velmora::sheet
