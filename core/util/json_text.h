#pragma once
// Reading JSON that comes from outside (request bodies, stored JSON text).
// The text is measured before any document is built: a document nested
// deeper than a small fixed depth is refused, so nothing that later walks
// it (dumping, copying) can run out of stack, and text holding NUL is
// refused because no field of the farm may hold one.
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/util/json.h"

namespace velmora {

// Deeper than any record the program sends or stores.
inline constexpr std::size_t kMaxJsonDepth = 32;

// How deep the arrays and objects of `text` nest, stopping early once past
// `limit` (then answers limit + 1). Strings are skipped; the text need not
// be valid JSON.
std::size_t jsonNesting(std::string_view text, std::size_t limit = kMaxJsonDepth);

enum class JsonRefusal { None, NotJson, TooDeep, HoldsNul };

// The parsed value, or none with the reason.
// With `keepNul`, text holding NUL is parsed and answered, `why` still
// saying HoldsNul.
std::optional<json> parseOutsideJson(std::string_view text, JsonRefusal* why = nullptr, bool keepNul = false);

}  // namespace velmora
