#pragma once
// Detail notes: the fields of a health, breeding or vaccination record that
// have no column, kept in its `notes` as "key: value" pairs joined by " | ",
// the free note last. Other devices write the same text, so reading is
// lenient and writing is exact.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/json.h"

namespace velmora::health {

using DetailPairs = std::vector<std::pair<std::string, std::string>>;

// A detail value as text: text as sent, numbers in their shortest decimal
// form (3, 2.5), booleans "true"/"false"; none for null or anything else.
std::optional<std::string> detailText(const json& v);

// Pairs with an empty value are skipped; none when nothing is left.
std::optional<std::string> writeDetailNotes(const DetailPairs& pairs, const std::optional<std::string>& freeNote);

// Split at every "|"; a piece is "key: value" when it has a ":" after a
// non-empty key. A later key overwrites an earlier one.
std::map<std::string, std::string> readDetailNotes(const std::string& notes);

// The value of the first key present among `keys` (the own key, then the
// names other devices use); none when absent or empty.
std::optional<std::string> detailOf(const std::map<std::string, std::string>& details,
                                    std::initializer_list<const char*> keys);

}  // namespace velmora::health
