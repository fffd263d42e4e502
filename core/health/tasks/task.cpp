/*
 * Turns a raised job into its JSON form and holds the small helpers the task rules share.
 * severityRank and taskTime supply the sort and window keys that the job list uses. The text
 * helpers (number, oneDecimal, urlPart, groupedRupees) produce the strings that rules put into
 * sentence values and action routes.
 */
#include "core/health/tasks/task.h"

#include <cmath>
#include <cstdio>

#include <cctype>
#include "core/util/record_fields.h"

namespace velmora::health::tasks {

// Any severity outside the five known names ranks 5, so it sorts after "info".
int severityRank(const std::string& s) {
  if (s == "stop") return 0;
  if (s == "overdue") return 1;
  if (s == "due") return 2;
  if (s == "upcoming") return 3;
  if (s == "info") return 4;
  return 5;
}

std::optional<Millis> taskTime(const FarmTime& time, const Task& t) {
  if (t.dueDate) {
    // Only the first ten characters are tested, so a date that carries a time after it still
    // counts by its day; a value that is not a record date falls through to dueAt.
    const std::string date = t.dueDate->substr(0, 10);
    if (fields::isRecordDate(date)) return time.startOf(date);
  }
  return t.dueAt;
}

namespace {
// An absent optional becomes JSON null, so every key is always present in the job's JSON.
json opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
}  // namespace

json toJson(const Words& w) { return json{{"key", w.key}, {"values", w.values}}; }

json toJson(const Task& t) {
  return json{{"id", t.id},
              {"domain", t.domain},
              {"ruleId", t.ruleId},
              {"animalId", opt(t.animalId)},
              {"title", toJson(t.title)},
              {"reason", toJson(t.reason)},
              {"dueDate", opt(t.dueDate)},
              {"dueAt", t.dueAt ? json(isoMoment(*t.dueAt)) : json(nullptr)},
              {"windowStart", opt(t.windowStart)},
              {"windowEnd", opt(t.windowEnd)},
              {"severity", t.severity},
              {"cadence", t.cadence},
              {"actionRoute", t.actionRoute},
              {"meta", t.meta}};
}

std::string number(double v) {
  // Whole values below 1e15 print without a fraction, so 3.0 gives "3". The bound keeps the cast
  // to long long in range. Anything else, such as 2.5, non-finite values or huge numbers, goes
  // through %.15g.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Rounding happens before formatting, so 12.46 gives "12.5" and 0.04 rounds to 0, which number
// prints as "0" rather than "0.0".
std::string oneDecimal(double v) { return number(fields::roundPlaces(v, 1)); }

std::string urlPart(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Letters, digits and - _ . ~ pass through unchanged. Every other byte is encoded on its own,
    // so a space becomes %20 and each byte of a multi-byte character gets its own %XX.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string groupedRupees(double rupees) {
  // llround rounds half away from zero before grouping, so 1234567.4 becomes 1234567.
  long long whole = std::llround(rupees);
  const bool negative = whole < 0;
  std::string digits = std::to_string(negative ? -whole : whole);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose count of remaining digits is a multiple of three. For
    // "1234567" that happens at i=1 (six digits left) and i=4 (three left), giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace velmora::health::tasks
