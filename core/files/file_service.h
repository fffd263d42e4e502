#pragma once
// The files a person finds under Documents: backups, report files and
// exports, and copies of backups on a removable drive. Names from outside
// pass the name rules before they touch a path; a file is only ever
// created where nothing has its name, never replaced. Every refusal is a
// FileError whose text is the message for the person.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/disk.h"
#include "core/files/places.h"

namespace velmora::files {

inline constexpr const char* kBackupsFolderName = "Velmora backups";
inline constexpr const char* kReportsFolderName = "Velmora reports";
inline constexpr const char* kExportsFolderName = "Velmora exports";

struct BackupEntry {
  std::string name;
  std::uint64_t size;
};

struct ExportFile {
  std::string name;
  std::string content;  // written as given
};

class FileService {
 public:
  explicit FileService(Places& places, Disk& disk = systemDisk()) : places_(places), disk_(disk) {}

  // Each answers the full path it wrote.
  std::string backupWrite(const std::string& name, std::string_view bytes);
  std::string reportWrite(const std::string& name, std::string_view bytes);
  std::string exportWrite(const std::string& folderName, const std::vector<ExportFile>& files);
  // The farm-data ZIP into the exports folder, numbered as a report is.
  std::string exportZipWrite(const std::string& name, std::string_view bytes);

  // Backups in the backups folder, by name in byte order; none when the
  // folder does not exist yet.
  std::vector<BackupEntry> backupList();
  std::string backupRead(const std::string& name);
  void backupDelete(const std::string& name);

  std::vector<Drive> backupDrives();
  // Copies a backup into "Velmora backups" on `drive` (a path from
  // backupDrives) and reads it back; answers the copy's path.
  std::string backupCopy(const std::string& name, const std::string& drive);

  // The folder of each kind under the Documents folder.
  std::string backupsFolder();
  std::string reportsFolder();
  std::string exportsFolder();

 private:
  std::string documentsChild(const char* folderName);
  Places& places_;
  Disk& disk_;
};

}  // namespace velmora::files
