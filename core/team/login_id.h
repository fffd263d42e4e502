#pragma once
// Login IDs as people type them and as they are kept: the same normalising
// runs when a login is made, when someone signs in and when tries are
// counted, so "+92 300-1234567" and "0300 1234567" are one login.
#include <string>

namespace velmora::team {

// Trim, lower-case, drop whitespace and hyphens; a Pakistani mobile number
// with its country code becomes the national form (03001234567).
std::string normalizeLoginId(const std::string& typed);
// 3 to 30 of a-z, 0-9, dot and underscore (after normalising).
bool isValidLoginId(const std::string& normalized);

}  // namespace velmora::team
