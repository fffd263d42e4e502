/*
 * Saves a report after checking its name, that it has content and its size, then hands the bytes
 * to writeNumbered in the reports folder and returns what that call answers.
 */
#include "core/files/file_error.h"
#include "core/files/file_service.h"
#include "core/files/limits.h"
#include "core/files/names.h"
#include "core/files/numbered_write.h"

namespace velmora::files {

std::string FileService::reportWrite(const std::string& name, std::string_view bytes) {
  if (auto problem = reportNameProblem(name)) throw FileError(*problem);
  if (bytes.empty()) throw FileError("The file is empty.");
  // The size limit is checked here, before any disk work starts.
  if (bytes.size() > kMaxReportBytes) throw FileError("The file \"" + name + "\" is too large to save.");
  return writeNumbered(disk_, reportsFolder(), name, bytes, NumberedKind::Report);
}

}  // namespace velmora::files
