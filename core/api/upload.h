#pragma once
// The file of an upload route: taken from the form's field `file` and read
// into the rows of its first sheet, under the size and row limits.
#include <cstddef>
#include <string>

#include "core/api/http.h"
#include "core/util/json.h"

namespace velmora::api {

inline constexpr std::size_t kMaxUploadFileBytes = 10485760;

// The body the route's `parse` is given: `rows` (the first sheet, see
// sheet/rows_json.h), `file_name`, every other text field of the form by its
// name, and `more_rows` true when reading stopped at `maxRows` rows of data.
// Refusals carry no code: 400 "No file provided", 413 "File too large (max
// 10 MB)", 400 "Could not parse file: …", 400 "Spreadsheet has no sheets".
json readUploadedSheet(const Request& request, std::size_t maxRows);

}  // namespace velmora::api
