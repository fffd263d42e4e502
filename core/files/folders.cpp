/*
 * Resolves the backups, reports and exports folders as fixed-name children of the Documents folder
 * that Places reports.
 */
#include <filesystem>

#include "core/files/file_error.h"
#include "core/files/file_service.h"

namespace velmora::files {

std::string FileService::documentsChild(const char* folderName) {
  std::string why;
  auto documents = places_.documentsFolder(why);
  // A missing or empty answer is refused with the reason Places gave, or unknown when it gave
  // none.
  if (!documents || documents->empty())
    throw FileError("The Documents folder could not be found: " + (why.empty() ? std::string("unknown") : why));
  return (std::filesystem::path(*documents) / folderName).string();
}

std::string FileService::backupsFolder() { return documentsChild(kBackupsFolderName); }
std::string FileService::reportsFolder() { return documentsChild(kReportsFolderName); }
std::string FileService::exportsFolder() { return documentsChild(kExportsFolderName); }

}  // namespace velmora::files
