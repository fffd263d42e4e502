/*
 * Turns detail values into text, joins key and value pairs with an optional free note into one
 * notes string, and parses such a string back into a map. detailOf then searches that map by a
 * list of alternative key names. Writing and reading agree only on the "|" separator and on the
 * first ":" of each piece.
 */
#include "core/health/detail_notes.h"

#include <cmath>

#include "core/util/ids.h"

namespace velmora::health {

std::optional<std::string> detailText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A whole float below 1e15 prints with no fraction, so 3.0 gives "3" where the dump would add
    // one; 2.5, infinities and larger values fall through to dump.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return std::nullopt;
}

std::optional<std::string> writeDetailNotes(const DetailPairs& pairs, const std::optional<std::string>& freeNote) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (value.empty()) continue;
    if (!out.empty()) out += " | ";
    out += key + ": " + value;
  }
  if (freeNote && !freeNote->empty()) out += (out.empty() ? "" : " | ") + *freeNote;
  if (out.empty()) return std::nullopt;
  return out;
}

std::map<std::string, std::string> readDetailNotes(const std::string& notes) {
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  // The <= lets the piece after the last "|" be read; empty notes yield one empty piece and so no
  // pair.
  while (start <= notes.size()) {
    std::size_t bar = notes.find('|', start);
    if (bar == std::string::npos) bar = notes.size();
    const std::string piece = notes.substr(start, bar - start);
    start = bar + 1;
    // Only the first colon splits, so a value such as "21:30" keeps its own colons.
    const std::size_t colon = piece.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    const std::string key = trim(piece.substr(0, colon));
    if (key.empty()) continue;
    out[key] = trim(piece.substr(colon + 1));
  }
  return out;
}

std::optional<std::string> detailOf(const std::map<std::string, std::string>& details,
                                    std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    auto it = details.find(k);
    if (it != details.end() && !it->second.empty()) return it->second;
  }
  return std::nullopt;
}

}  // namespace velmora::health
