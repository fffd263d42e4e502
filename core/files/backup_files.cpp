/*
 * Implements FileService's backup operations over its Disk: writing, listing, reading, deleting
 * and copying a backup to a removable drive. Each operation that takes a name checks it with
 * backupNameProblem before any path is built. DiskErrors are turned into FileErrors with readable
 * messages. Writes go through writeNumbered, which takes a numbered name when the plain one is
 * used. A copy is read back and is removed if its bytes differ.
 */
#include <algorithm>
#include <filesystem>

#include "core/files/file_error.h"
#include "core/files/file_service.h"
#include "core/files/limits.h"
#include "core/files/names.h"
#include "core/files/numbered_write.h"

namespace velmora::files {

namespace {

void checkBackupName(const std::string& name) {
  if (auto problem = backupNameProblem(name)) throw FileError(*problem);
}

std::string join(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string FileService::backupWrite(const std::string& name, std::string_view bytes) {
  checkBackupName(name);
  // Empty and oversized backups are refused before the disk is touched.
  if (bytes.empty()) throw FileError("The backup is empty.");
  if (bytes.size() > kMaxBackupBytes) throw FileError("The backup is too large to save.");
  return writeNumbered(disk_, backupsFolder(), name, bytes, NumberedKind::Backup);
}

std::vector<BackupEntry> FileService::backupList() {
  const std::string folder = backupsFolder();
  // A missing backups folder gives none, which lists as empty rather than failing.
  std::optional<std::vector<FolderEntry>> entries;
  try {
    entries = disk_.list(folder);
  } catch (const DiskError& e) {
    throw FileError("The folder " + folder + " could not be read: " + e.what());
  }
  std::vector<BackupEntry> out;
  if (!entries) return out;
  for (const auto& e : *entries)
    if (e.kind == FolderEntry::Kind::File && !backupNameProblem(e.name)) out.push_back({e.name, e.size});
  // Sorted by plain byte comparison of the names.
  std::sort(out.begin(), out.end(), [](const BackupEntry& a, const BackupEntry& b) { return a.name < b.name; });
  return out;
}

std::string FileService::backupRead(const std::string& name) {
  checkBackupName(name);
  const std::string path = join(backupsFolder(), name);
  try {
    // The read is capped at kMaxBackupBytes, so an oversized file fails as TooLarge instead of
    // being loaded.
    return disk_.read(path, kMaxBackupBytes);
  } catch (const DiskError& e) {
    if (e.kind() == DiskError::Kind::NotFound)
      throw FileError("The backup " + name + " could not be found: " + e.what());
    if (e.kind() == DiskError::Kind::TooLarge) throw FileError("The backup is too large to read.");
    throw FileError("The backup " + name + " could not be read: " + e.what());
  }
}

void FileService::backupDelete(const std::string& name) {
  checkBackupName(name);
  try {
    disk_.remove(join(backupsFolder(), name));
  } catch (const DiskError& e) {
    throw FileError("The backup " + name + " could not be deleted: " + e.what());
  }
}

std::vector<Drive> FileService::backupDrives() { return places_.removableDrives(); }

std::string FileService::backupCopy(const std::string& name, const std::string& drive) {
  checkBackupName(name);
  // The list is made anew: a stick pulled out since the person chose it
  // is refused here rather than written to wherever its path now leads.
  const auto drives = places_.removableDrives();
  if (std::none_of(drives.begin(), drives.end(), [&](const Drive& d) { return d.path == drive; }))
    throw FileError("That drive is not one a backup can be copied to. Put the USB stick in and choose it again.");
  // Read through backupRead, so its size cap and error messages apply to the source.
  const std::string bytes = backupRead(name);
  const std::string folder = join(drive, kBackupsFolderName);
  try {
    // A file of the same name with the same bytes already on the drive counts as the copy, so
    // copying twice writes once.
    if (disk_.read(join(folder, name), kMaxBackupBytes) == bytes) return join(folder, name);
  } catch (const DiskError&) {
    // Missing or unreadable: the numbered write below finds a free name.
  }
  const std::string copy = writeNumbered(disk_, folder, name, bytes, NumberedKind::Backup);
  bool same = false;
  try {
    // Any failure to read the copy back counts as not the same.
    same = disk_.read(copy, kMaxBackupBytes) == bytes;
  } catch (const DiskError&) {
  }
  if (!same) {
    // Removal is best effort; the refusal is thrown whether or not it succeeds.
    try {
      disk_.remove(copy);
    } catch (const DiskError&) {
    }
    throw FileError("The copy on " + drive + " did not read back the same; it was removed. Try another USB stick.");
  }
  return copy;
}

}  // namespace velmora::files
