/*
 * Guards the parsing of outside JSON. jsonNesting scans the raw text for bracket depth without
 * building anything. parseOutsideJson refuses text that nests too deep before nlohmann parses it,
 * then walks the result to find a NUL in any key or string.
 */
#include "core/util/json_text.h"

#include <vector>

namespace velmora {

std::size_t jsonNesting(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside a string do not count, and a backslash skips the next character, so an
    // escaped quote does not end the string.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // Stops as soon as the limit is passed, so with a limit of 32 the answer is 33 however deep
      // the text goes.
      if (deepest > limit) return limit + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // An unmatched closer is ignored rather than driving the depth below zero.
      --depth;
    }
  }
  return deepest;
}

namespace {

bool holdsNul(const std::string& s) { return s.find('\0') != std::string::npos; }

// Looks at every key and text of the document, with a stack of its own.
bool anyTextHoldsNul(const json& root) {
  // A work list instead of recursion: each object's keys are checked, then its values are pushed
  // for later.
  std::vector<const json*> todo{&root};
  while (!todo.empty()) {
    const json* v = todo.back();
    todo.pop_back();
    if (v->is_string()) {
      if (holdsNul(v->get_ref<const std::string&>())) return true;
    } else if (v->is_object()) {
      for (auto it = v->begin(); it != v->end(); ++it) {
        if (holdsNul(it.key())) return true;
        todo.push_back(&it.value());
      }
    } else if (v->is_array()) {
      for (const auto& item : *v) todo.push_back(&item);
    }
  }
  return false;
}

}  // namespace

std::optional<json> parseOutsideJson(std::string_view text, JsonRefusal* why, bool keepNul) {
  auto refuse = [&](JsonRefusal r) -> std::optional<json> {
    if (why) *why = r;
    return std::nullopt;
  };
  // Cleared first, so a caller that reuses why never sees an old reason.
  if (why) *why = JsonRefusal::None;
  if (jsonNesting(text) > kMaxJsonDepth) return refuse(JsonRefusal::TooDeep);
  // Parses without exceptions: bad text gives a discarded value.
  json parsed = json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return refuse(JsonRefusal::NotJson);
  if (anyTextHoldsNul(parsed)) {
    if (!keepNul) return refuse(JsonRefusal::HoldsNul);
    if (why) *why = JsonRefusal::HoldsNul;
  }
  return parsed;
}

}  // namespace velmora
