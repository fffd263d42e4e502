/*
 * Builds the payment slip draft from the reading service's JSON answer and the pasted message.
 * Every figure goes through draftDate or draftAmount and is left null when it does not fit. Lines
 * with an unknown type or an unusable amount are dropped, and a line without dates takes them from
 * a month named in its label. The slip date is looked for in the pasted text before the service's
 * own, and slipMismatch checks the cleaned figures.
 */
#include "core/milk/slip_draft.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "core/milk/payment_slips.h"
#include "core/util/dates.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::milk {

namespace {

constexpr double kAmountLimit = 1000000000, kLitreLimit = 10000000, kSolidsLimit = 20;
constexpr std::size_t kMaxLabel = 80, kMaxRef = 40;

std::string ymd(int y, int m, int d) {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
  return out;
}

std::optional<std::string> dateFromText(const std::string& raw) {
  const std::string s = trim(raw);
  // Text shaped like YYYY-MM-DD is checked as it stands and never read day first.
  if (s.size() == 10 && s[4] == '-' && s[7] == '-') return isCalendarDate(s) ? std::optional(s) : std::nullopt;
  // Otherwise the day comes first: "5.11.25" reads as 2025-11-05.
  static const std::regex dmy(R"(^(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2}|\d{4})$)");
  std::smatch m;
  if (!std::regex_match(s, m, dmy)) return std::nullopt;
  const int d = std::stoi(m[1]), mo = std::stoi(m[2]);
  int y = std::stoi(m[3]);
  if (m[3].length() == 2) y += 2000;
  // Day and month are bounded before formatting, and isCalendarDate then refuses days such as 31
  // April.
  if (d < 1 || d > 31 || mo < 1 || mo > 12) return std::nullopt;
  const std::string out = ymd(y, mo, d);
  return isCalendarDate(out) ? std::optional(out) : std::nullopt;
}

int daysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 gives February 29 days, 1900 gives 28, and 2000 gives 29.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

// A missing key or a non-object gives a null json, which every reader here treats as absent.
json field(const json& o, const char* key) { return o.is_object() && o.contains(key) ? o[key] : json(); }

json orNull(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }
json orNull(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

std::string textOf(const json& v) { return v.is_string() ? trim(v.get<std::string>()) : ""; }

json draftLine(const json& l) {
  if (!l.is_object()) return nullptr;
  const std::string type = textOf(field(l, "type"));
  const auto amount = draftAmount(field(l, "amount"), kAmountLimit);
  // A line is dropped when slipLineKind does not know its type or when its amount is unusable.
  if (!slipLineKind(type) || !amount) return nullptr;
  const std::string label = cutUtf16(textOf(field(l, "label")), kMaxLabel);
  auto from = draftDate(field(l, "for_from")), to = draftDate(field(l, "for_to"));
  // The label is consulted only when both dates are missing, and a single given date is kept
  // alone. For example, "Chilling Nov 2025" gives 2025-11-01 to 2025-11-30.
  if (!from && !to)
    if (auto month = monthInLabel(label)) from = month->first, to = month->second;
  return json{{"type", type}, {"label", label}, {"amount", *amount}, {"for_from", orNull(from)}, {"for_to", orNull(to)}};
}

}  // namespace

std::optional<std::string> draftDate(const json& v) {
  if (!v.is_string()) return std::nullopt;
  return dateFromText(v.get<std::string>());
}

std::optional<double> draftAmount(const json& v, double limit) {
  double n;
  if (v.is_number()) {
    n = v.get<double>();
  } else if (v.is_string()) {
    std::string s;
    // Only commas and spaces are taken out: "1,23,456.50" reads as 123456.5.
    for (char c : v.get<std::string>())
      if (c != ',' && c != ' ') s += c;
    auto parsed = fields::number(json(s));
    if (!parsed) return std::nullopt;
    n = *parsed;
  } else {
    return std::nullopt;
  }
  // Zero, negative and non-finite values are refused, and so are values above the limit.
  if (!std::isfinite(n) || n <= 0 || n > limit) return std::nullopt;
  return fields::roundPlaces(n, 2);
}

std::optional<std::pair<std::string, std::string>> monthInLabel(const std::string& label) {
  static const char* names[] = {"january", "february", "march", "april", "may", "june", "july", "august",
                                "september", "october", "november", "december"};
  static const std::regex named(
      R"(\b(jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sep(?:tember)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)[\s,.'\-]*(\d{4}|\d{2})\b)",
      std::regex::icase);
  // A digit just before the month rules the match out, so "111/2025" yields no month.
  static const std::regex numbered(R"((?:^|[^\d])(\d{1,2})[/\-](\d{4})\b)");
  std::smatch m;
  int month = 0, year = 0;
  // The named form is tried before the numbered one. The month comes from the first three letters
  // of the match, so "nov" and "November" both give 11, and a two-digit year is 2000 plus it.
  if (std::regex_search(label, m, named)) {
    const std::string word = toLower(m[1]);
    for (int i = 0; i < 12; ++i)
      if (std::string(names[i]).rfind(word.substr(0, 3), 0) == 0) month = i + 1;
    year = std::stoi(m[2]);
    if (m[2].length() == 2) year += 2000;
  } else if (std::regex_search(label, m, numbered)) {
    month = std::stoi(m[1]);
    year = std::stoi(m[2]);
  }
  // Years outside 2000 to 2999 and months outside 1 to 12 give none.
  if (month < 1 || month > 12 || year < 2000 || year > 2999) return std::nullopt;
  return std::pair{ymd(year, month, 1), ymd(year, month, daysIn(year, month))};
}

std::optional<std::string> paidDateInText(const std::string& text) {
  // The lazy gap of up to 20 characters on one line takes the nearest date after the word, and the
  // (?!\d) at the end keeps a longer run of digits from matching in part.
  static const std::regex after(
      R"(\b(?:on|paid|transferred|credited|date)\b[^\n]{0,20}?(\d{4}-\d{2}-\d{2}|\d{1,2}[/.\-]\d{1,2}[/.\-]\d{2,4})(?!\d))",
      std::regex::icase);
  // Matches are tried in order, and one whose date fails the calendar check is passed over for the
  // next.
  for (std::sregex_iterator it(text.begin(), text.end(), after), end; it != end; ++it)
    if (auto d = dateFromText((*it)[1])) return d;
  return std::nullopt;
}

std::optional<double> slipMismatch(const json& draft) {
  if (!draft["milk_amount"].is_number() || !draft["net_paid"].is_number()) return std::nullopt;
  // The sums run in whole hundredths so float error cannot tip the comparison. Kinds that
  // slipLineKind calls incentive are added and every other kind is subtracted.
  long long computed = std::llround(draft["milk_amount"].get<double>() * 100);
  for (const json& l : draft["lines"]) {
    const long long c = std::llround(l["amount"].get<double>() * 100);
    computed += slipLineKind(l["type"]) == std::optional<std::string>("incentive") ? c : -c;
  }
  const long long diff = std::llround(draft["net_paid"].get<double>() * 100) - computed;
  // The tolerance is 100 hundredths. Milk 10000.00 with an incentive of 200.00 and a deduction of
  // 150.00 computes 10050.00: net paid 10050.80 gives none, and 10000.00 gives −50.00.
  if (std::llabs(diff) <= 100) return std::nullopt;
  return static_cast<double>(diff) / 100;
}

json slipDraft(const json& service, const std::string& pastedText) {
  auto from = draftDate(field(service, "period_from")), to = draftDate(field(service, "period_to"));
  // A reversed period is swapped rather than dropped.
  if (from && to && *from > *to) std::swap(from, to);
  // A date found in the pasted message wins over the service's slip_date.
  auto slipDate = paidDateInText(pastedText);
  if (!slipDate) slipDate = draftDate(field(service, "slip_date"));
  const std::string ref = cutUtf16(textOf(field(service, "slip_ref")), kMaxRef);
  json lines = json::array();
  if (const json given = field(service, "lines"); given.is_array())
    for (const json& l : given)
      if (json d = draftLine(l); !d.is_null()) lines.push_back(std::move(d));
  json draft{{"period_from", orNull(from)},
             {"period_to", orNull(to)},
             {"slip_ref", ref.empty() ? json(nullptr) : json(ref)},
             {"slip_date", orNull(slipDate)},
             {"litres", orNull(draftAmount(field(service, "litres"), kLitreLimit))},
             {"fat", orNull(draftAmount(field(service, "fat"), kSolidsLimit))},
             {"snf", orNull(draftAmount(field(service, "snf"), kSolidsLimit))},
             {"milk_amount", orNull(draftAmount(field(service, "milk_amount"), kAmountLimit))},
             {"net_paid", orNull(draftAmount(field(service, "net_paid"), kAmountLimit))},
             {"lines", lines}};
  // This is worked out from the draft's own cleaned amounts, so it uses the rounded figures and
  // only the lines that were kept.
  draft["mismatch"] = orNull(slipMismatch(draft));
  return draft;
}

}  // namespace velmora::milk
