/*
 * Implements FileService's export writes. A set of named files is saved together into a new
 * numbered folder under the exports folder, and a single .zip is saved with a numbered name.
 * checkExport validates the folder name, the file count, each file's name and size, and
 * case-insensitive duplicates before anything is written. exportWrite then makes the exports
 * folder and claims the first free folder name among numbered candidates. Each file is written as
 * new, and any failure removes the whole folder.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "core/files/file_error.h"
#include "core/files/file_service.h"
#include "core/files/limits.h"
#include "core/files/names.h"
#include "core/files/numbered_write.h"

namespace velmora::files {

namespace {

std::string lower(std::string s) {
  // Bytes pass through unsigned char because tolower on a negative char value is undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every file is checked before anything is written, so a refusal leaves
// nothing behind.
void checkExport(const std::string& folderName, const std::vector<ExportFile>& files) {
  if (auto problem = generalNameProblem(folderName, "folder")) throw FileError(*problem);
  if (files.empty()) throw FileError("There are no files to save.");
  if (files.size() > kMaxExportFiles)
    throw FileError("Too many files (" + std::to_string(files.size()) + "; at most 64).");
  std::set<std::string> seen;
  for (const auto& f : files) {
    if (auto problem = exportFileNameProblem(f.name)) throw FileError(*problem);
    if (f.content.size() > kMaxExportFileBytes) throw FileError("The file \"" + f.name + "\" is too large to save.");
    // Names are compared lower-cased, so "Milk.csv" and "milk.csv" count as the same file.
    if (!seen.insert(lower(f.name)).second) throw FileError("The file name \"" + f.name + "\" is used twice.");
  }
}

}  // namespace

std::string FileService::exportWrite(const std::string& folderName, const std::vector<ExportFile>& files) {
  checkExport(folderName, files);
  const std::string exports = exportsFolder();
  try {
    disk_.makeFolders(exports);
  } catch (const DiskError& e) {
    throw FileError("The folder " + exports + " could not be made: " + e.what());
  }
  std::string folder;
  for (int attempt = 1; attempt <= kMaxNameAttempts && folder.empty(); ++attempt) {
    const std::string candidate = (std::filesystem::path(exports) / numberedFolderName(folderName, attempt)).string();
    try {
      // makeFolderIfAbsent returns false when the name is taken, so the loop moves to the next
      // number and claims only a folder it made itself.
      if (disk_.makeFolderIfAbsent(candidate)) folder = candidate;
    } catch (const DiskError& e) {
      throw FileError("The folder " + candidate + " could not be made: " + e.what());
    }
  }
  if (folder.empty()) throw FileError("There are already 99 exports with the name \"" + folderName + "\".");
  for (const auto& f : files) {
    const std::string path = (std::filesystem::path(folder) / f.name).string();
    std::string failure;
    try {
      // writeNew returns false when a file of that name exists; that is reported as a create
      // failure.
      if (!disk_.writeNew(path, f.content, true)) failure = "The file " + path + " could not be created: File exists";
    } catch (const DiskError& e) {
      const char* what =
          e.kind() == DiskError::Kind::WriteFailed ? " could not be written: " : " could not be created: ";
      failure = "The file " + path + what + e.what();
    }
    if (!failure.empty()) {
      // The whole folder goes on any failure, so no part of an export is left behind; removeTree
      // ignores its own failures.
      disk_.removeTree(folder);
      throw FileError(failure);
    }
  }
  return folder;
}

std::string FileService::exportZipWrite(const std::string& name, std::string_view bytes) {
  if (auto problem = generalNameProblem(name, "file")) throw FileError(*problem);
  const std::string low = lower(name);
  // The suffix check ignores case, and a length under 5 refuses a bare ".zip" with nothing before
  // it.
  if (low.size() < 5 || low.compare(low.size() - 4, 4, ".zip") != 0)
    throw FileError("The file name \"" + name + "\" must end in .zip.");
  if (bytes.empty()) throw FileError("The file is empty.");
  if (bytes.size() > kMaxExportZipBytes) throw FileError("The file \"" + name + "\" is too large to save.");
  return writeNumbered(disk_, exportsFolder(), name, bytes, NumberedKind::Export);
}

}  // namespace velmora::files
