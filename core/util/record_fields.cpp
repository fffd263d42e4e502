/*
 * Reads and checks the fields of one JSON record, and refuses with a message built from the
 * field's name. Dates and moments are bounded to the years 1900 to 2999. number() accepts a JSON
 * number, or text holding one plain decimal that isDecimalText checks before from_chars converts
 * it. Reader borrows the record, so the record must outlive it. has() gates every strict reader,
 * so an absent or null field yields none, and a wrong value calls refuse, which throws. The
 * required forms call their optional forms and refuse when none comes back.
 */
#include "core/util/record_fields.h"

#include <date/date.h>

#include <charconv>
#include <cmath>
#include <regex>

#include "core/api/api_error.h"
#include "core/util/dates.h"
#include "core/util/ids.h"
#include "core/util/text.h"

namespace velmora::fields {

void refuse(const std::string& path) {
  if (path.empty()) throw api::invalidRequest("Check the details and try again.");
  std::string words = path;
  // Every underscore in the path becomes a space, so the field is named in words.
  for (char& c : words)
    if (c == '_') c = ' ';
  throw api::invalidRequest("Check the " + words + " and try again.");
}

namespace {

std::optional<date::year_month_day> calendarDate(int y, unsigned m, unsigned d) {
  // The year bounds are checked first, then ok() rejects a month past 12 or a day past the month's
  // end, such as February 30.
  if (y < 1900 || y > 2999) return std::nullopt;
  date::year_month_day ymd{date::year{y}, date::month{m}, date::day{d}};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

}  // namespace

bool isRecordDate(const std::string& t) {
  if (!isCalendarDate(t)) return false;
  const int year = std::stoi(t.substr(0, 4));
  return year >= 1900 && year <= 2999;
}

std::optional<Millis> parseMoment(const std::string& t) {
  static const std::regex re(
      "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?(Z|([+-])(\\d{2}):?(\\d{2}))$");
  std::smatch m;
  // The regex fixes the shape: seconds and a fraction of up to nine digits are optional, and the
  // offset is Z or a sign with hours and minutes, the colon optional.
  if (!std::regex_match(t, m, re)) return std::nullopt;
  auto ymd = calendarDate(std::stoi(m[1]), std::stoul(m[2]), std::stoul(m[3]));
  const int hh = std::stoi(m[4]), mm = std::stoi(m[5]), ss = m[6].matched ? std::stoi(m[6]) : 0;
  if (!ymd || hh > 23 || mm > 59 || ss > 59) return std::nullopt;
  Millis ms = 0;
  // The fraction is padded and cut to three digits, so ".5" gives 500 ms and ".123456" gives 123.
  // Digits past milliseconds are dropped, not rounded.
  if (m[7].matched) ms = std::stoll((m[7].str() + "00").substr(0, 3));
  int offset = 0;
  if (m[9].matched) {
    const int oh = std::stoi(m[10]), om = std::stoi(m[11]);
    if (oh > 23 || om > 59) return std::nullopt;
    offset = (oh * 60 + om) * (m[9] == "-" ? -1 : 1);
  }
  const Millis days = date::sys_days{*ymd}.time_since_epoch().count();
  // The offset, in minutes, is taken off before the moment is turned into milliseconds, so
  // 10:00+05:00 is 05:00 UTC; with Z the offset stays zero.
  return ((days * 24 + hh) * 60 + mm - offset) * 60000LL + ss * 1000LL + ms;
}

namespace {

bool isDecimalText(std::string_view t) {
  auto digits = [&t](std::size_t i) {
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i;
  };
  // An optional leading sign is stepped past before digits are counted.
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  const std::size_t whole = digits(i);
  std::size_t end = whole;
  if (end < t.size() && t[end] == '.') end = digits(end + 1);
  // Digits on both sides of the point are counted, the point itself left out: "." and "+" give
  // zero and are refused, while ".5" and "5." pass.
  if (end - i - (end > whole ? 1 : 0) == 0) return false;  // no digit at all
  // An exponent marker must be followed by at least one digit, so "1e" is refused.
  if (end < t.size() && (t[end] == 'e' || t[end] == 'E')) {
    std::size_t e = end + 1;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
    end = digits(e);
    if (end == e) return false;
  }
  // Anything left over, such as "kg" or a second point, means the text is not a number.
  return end == t.size();
}

}  // namespace

std::optional<double> number(const json& v) {
  // A JSON number is taken as it is, an integer converted to double.
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string s = trim(v.get<std::string>());
  if (!isDecimalText(s)) return std::nullopt;
  // from_chars reads the same whatever the PC's locale, unlike strtod.
  const char* first = s.data() + (s[0] == '+' ? 1 : 0);
  double d = 0;
  // from_chars does not accept a leading plus, so a plus is stepped past while a minus is left for
  // from_chars to read.
  const auto [end, error] = std::from_chars(first, s.data() + s.size(), d, std::chars_format::general);
  // Text that overflows a double, such as "1e400", fails with out of range, and any leftover
  // character or non-finite result is refused too.
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

double roundPlaces(double v, int places) {
  const double p = std::pow(10.0, places);
  // Halves round away from zero: 1.25 at one place is 12.5, which rounds to 13, giving 1.3.
  return std::round(v * p) / p;
}

// Halves go up toward positive infinity: -0.125 gives -12.5 + 0.5, whose floor is -12, so -0.12,
// where roundPlaces would give -0.13.
double storeRound(double v) { return std::floor((v + std::ldexp(1.0, -52)) * 100 + 0.5) / 100; }

// has() is false on a record that is not an object, so every strict reader answers none instead of
// throwing on an array.
bool Reader::has(const char* key) const { return r_.is_object() && r_.contains(key) && !r_[key].is_null(); }
bool Reader::present(const char* key) const { return r_.is_object() && r_.contains(key); }

bool Reader::given(const char* key) const {
  if (!has(key)) return false;
  const json& v = r_[key];
  // Only empty text counts as not given. Whitespace-only text counts as given, since nothing is
  // trimmed here.
  return !(v.is_string() && v.get<std::string>().empty());
}

std::string Reader::sentText(const char* key) const {
  return has(key) && r_[key].is_string() ? r_[key].get<std::string>() : std::string();
}

std::string Reader::looseText(const char* key) const {
  if (!has(key)) return "";
  const json& v = r_[key];
  if (v.is_string()) return trim(v.get<std::string>());
  // A number comes out as JSON writes it: 3 gives "3".
  if (v.is_number()) return v.dump();
  return "";
}

std::optional<std::string> Reader::readText(const char* key, std::size_t max, bool note) const {
  if (!has(key)) return std::nullopt;
  const json& v = r_[key];
  // A value that is not a string is refused, not converted.
  if (!v.is_string()) refuse(key);
  const std::string t = trim(v.get<std::string>());
  // Length is checked after trimming and in UTF-16 units, so surrounding blanks never count
  // against max.
  if (!(note ? isNoteText(t) : isOneLineText(t)) || !isCleanUtf8(t) || utf16Length(t) > max) refuse(key);
  return t;
}

std::optional<std::string> Reader::optText(const char* key, std::size_t max) const { return readText(key, max, false); }
std::optional<std::string> Reader::optNote(const char* key, std::size_t max) const { return readText(key, max, true); }

std::string Reader::text(const char* key, std::size_t min, std::size_t max) const {
  auto t = optText(key, max);
  // An absent or null field is refused here, as is text shorter than min.
  if (!t || utf16Length(*t) < min) refuse(key);
  return *t;
}

std::optional<std::string> Reader::optDate(const char* key) const {
  if (!has(key)) return std::nullopt;
  if (!r_[key].is_string() || !isRecordDate(r_[key].get<std::string>())) refuse(key);
  // Unlike text and moments, the date is answered as sent, untrimmed.
  return r_[key].get<std::string>();
}

std::string Reader::date(const char* key) const {
  auto d = optDate(key);
  if (!d) refuse(key);
  return *d;
}

std::optional<std::string> Reader::optMoment(const char* key) const {
  if (!has(key)) return std::nullopt;
  if (!r_[key].is_string()) refuse(key);
  const std::string t = trim(r_[key].get<std::string>());
  // The moment is only validated: the caller gets the trimmed text, not the milliseconds.
  if (!parseMoment(t)) refuse(key);
  return t;
}

std::optional<std::string> Reader::optId(const char* key) const {
  if (!has(key)) return std::nullopt;
  if (!r_[key].is_string() || !isUuid(r_[key].get<std::string>())) refuse(key);
  // An id is accepted in either case and answered in lower case.
  return toLower(r_[key].get<std::string>());
}

std::string Reader::id(const char* key) const {
  auto i = optId(key);
  if (!i) refuse(key);
  return *i;
}

std::optional<int> Reader::optWhole(const char* key, int min, int max) const {
  if (!has(key)) return std::nullopt;
  auto n = number(r_[key]);
  // The value must be whole and within min to max: "3.0" and 3.0 pass as 3, while 3.5 and "0x3"
  // are refused.
  if (!n || *n != std::floor(*n) || *n < min || *n > max) refuse(key);
  return static_cast<int>(*n);
}

std::optional<double> Reader::optDecimal(const char* key, int places, double min, double max) const {
  if (!has(key)) return std::nullopt;
  auto n = number(r_[key]);
  if (!n) refuse(key);
  // Rounding comes before the range check, so with 2 places and a max of 100, 100.004 becomes 100
  // and passes.
  const double v = roundPlaces(*n, places);
  if (v < min || v > max) refuse(key);
  return v;
}

double Reader::decimal(const char* key, int places, double min, double max) const {
  auto v = optDecimal(key, places, min, max);
  // An absent or null field refuses here; a present value that breaks the rule was already refused
  // inside optDecimal.
  if (!v) refuse(key);
  return *v;
}

}  // namespace velmora::fields
