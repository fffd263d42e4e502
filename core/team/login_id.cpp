/*
 * Brings a typed login ID to one stored form: trimmed, lower-cased, and with blanks and hyphens
 * removed. A mobile number with its country code is then rewritten to the national form with a
 * leading zero, and isValidLoginId checks the result.
 */
#include "core/team/login_id.h"

#include <cctype>

#include "core/util/ids.h"

namespace velmora::team {

namespace {

bool allDigits(const std::string& s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// "+923001234567" or "923001234567": 92, then 3 and nine more digits.
std::string nationalMobile(const std::string& s) {
  const std::size_t at = !s.empty() && s[0] == '+' ? 1 : 0;
  if (s.size() != at + 12 || s.compare(at, 3, "923") != 0 || !allDigits(s, at)) return s;
  // For "+923001234567", at is 1, so the substring from 3 is "3001234567" and the answer is
  // "03001234567".
  return "0" + s.substr(at + 2);
}

}  // namespace

std::string normalizeLoginId(const std::string& typed) {
  std::string out;
  for (char c : toLower(trim(typed))) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isspace(u) || c == '-') continue;
    out.push_back(c);
  }
  return nationalMobile(out);
}

bool isValidLoginId(const std::string& id) {
  // The length is counted in bytes, and only lower-case ASCII letters pass.
  if (id.size() < 3 || id.size() > 30) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace velmora::team
