/*
 * Takes the first file part of a multipart form and reads it as a spreadsheet into JSON rows for
 * an upload route. The other text fields of the form are copied into the same body. The file's
 * size, the row count and failures to parse are turned into ApiErrors with no code.
 */
#include "core/api/upload.h"

#include "core/api/api_error.h"
#include "core/api/multipart.h"
#include "core/sheet/rows_json.h"
#include "core/sheet/sheet.h"

namespace velmora::api {

json readUploadedSheet(const Request& request, std::size_t maxRows) {
  const auto form = parseFormData(request.contentType, request.body);
  if (!form) throw apiErrorNoCode(400, "No file provided");
  const FormPart* file = nullptr;  // points into `form`, which outlives it
  json body = json::object();
  for (const FormPart& p : *form) {
    // Only the first part named "file" that has a file name is used. The names "rows", "more_rows"
    // and "file_name" are skipped because they are set from the sheet below, so a form field
    // cannot supply them.
    if (p.name == "file" && p.fileName && !file) file = &p;
    else if (!p.fileName && p.name != "rows" && p.name != "more_rows" && p.name != "file_name") body[p.name] = p.value;
  }
  if (!file) throw apiErrorNoCode(400, "No file provided");
  if (file->value.size() > kMaxUploadFileBytes) throw apiErrorNoCode(413, "File too large (max 10 MB)");

  sheet::Limits limits;
  limits.maxFileBytes = kMaxUploadFileBytes;
  // The header, the rows allowed and one more, so that too many is seen.
  if (maxRows) limits.maxRows = maxRows + 2;
  sheet::Sheet sheet;
  try {
    sheet = sheet::read(file->value, limits);
  } catch (const sheet::NoSheetError&) {
    throw apiErrorNoCode(400, "Spreadsheet has no sheets");
  } catch (const sheet::SheetError& e) {
    const std::string why = e.what();
    throw apiErrorNoCode(400, "Could not parse file: " + (why.empty() ? std::string("parse error") : why));
  }
  body["rows"] = sheet::rowsJson(sheet);
  body["file_name"] = *file->fileName;
  if (sheet.moreRows) body["more_rows"] = true;
  return body;
}

}  // namespace velmora::api
