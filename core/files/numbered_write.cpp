/*
 * Writes a file under the first free numbered variant of a name, making the folder first and
 * turning disk failures into messages for the person.
 */
#include "core/files/numbered_write.h"

#include <filesystem>

#include "core/files/file_error.h"
#include "core/files/limits.h"
#include "core/files/names.h"

namespace velmora::files {

std::string writeNumbered(Disk& disk, const std::string& folder, const std::string& name, std::string_view bytes,
                          NumberedKind kind) {
  try {
    disk.makeFolders(folder);
  } catch (const DiskError& e) {
    // The disk's own reason follows the folder path.
    throw FileError("The folder " + folder + " could not be made: " + e.what());
  }
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    const std::string fileName =
        kind == NumberedKind::Backup ? numberedBackupName(name, attempt) : numberedReportName(name, attempt);
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    try {
      // Flushed for reports too: a report is as much the person's as a backup.
      if (disk.writeNew(path, bytes, true)) return path;
    } catch (const DiskError& e) {
      const char* what =
          e.kind() == DiskError::Kind::WriteFailed ? " could not be written: " : " could not be created: ";
      throw FileError("The file " + path + what + e.what());
    }
  }
  // Export ZIPs are numbered like reports but are called exports in this message.
  const char* what = kind == NumberedKind::Backup ? "backups" : kind == NumberedKind::Report ? "reports" : "exports";
  throw FileError(std::string("There are already 99 ") + what +
                  " with the name \"" + name + "\".");
}

}  // namespace velmora::files
