/*
 * Runs the core's backup service from the command line: each command builds a Core over the data
 * folder with one worker, prints the result to out and any exception's text to err, and returns 0
 * or 1.
 */
#include "host/backup_cli.h"

#include <fstream>
#include <iostream>
#include <iterator>

#include "core/app/core.h"
#include "core/backup/backups.h"
#include "core/files/file_error.h"
#include "core/files/limits.h"

namespace velmora::host {

namespace {

CoreOptions options(const std::string& dataDir) {
  CoreOptions o;
  o.dataDir = dataDir;
  o.workers = 1;
  return o;
}

}  // namespace

int runBackupCommand(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  try {
    Core core(options(dataDir));
    const auto made = core.backups().service().make();
    out << made.path << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "The backup could not be made. " << e.what() << "\n";
    return 1;
  }
}

int runRestoreCommand(const std::string& file, const std::string& dataDir, std::ostream& out, std::ostream& err) {
  try {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
      err << "The backup " << file << " could not be read.\n";
      return 1;
    }
    // The size is read from the end position before any bytes are read, so an oversized file is
    // refused without loading it.
    if (static_cast<std::uint64_t>(in.tellg()) > files::kMaxBackupBytes) {
      err << "The backup is too large to read.\n";
      return 1;
    }
    in.seekg(0);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Core core(options(dataDir));
    const auto restored = core.backups().service().restoreBytes(bytes);
    // A farm with an empty name is printed as "the farm".
    out << "Restored " << (restored.farm.name.empty() ? "the farm" : restored.farm.name) << ": " << restored.total
        << " records into " << core.dataDir() << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace velmora::host
