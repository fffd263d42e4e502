#pragma once
// The farm-data download: every record of the farm in one ZIP file, a CSV
// file per table in a folder per section, all of it again in
// farm-data.json, and a README. Built from one read snapshot, table by
// table into temporary files that libzip deflates into the archive, so the
// farm is never held in memory and no write waits for it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/db/schema.h"
#include "core/util/clock.h"

namespace velmora::exporting {

inline constexpr const char* kDownloadFormat = "velmora-farm-export";
inline constexpr int kDownloadVersion = 1;

struct DownloadRequest {
  std::string dbPath;
  std::string workFolder;  // a folder of this download's own (newWorkFolder) for its temporary files
  std::string farmId;
  std::string actingUserId;
  Millis at = 0;
  // The declaration to sort into files; none: the program's own.
  const std::vector<db::TableDecl>* tables = nullptr;
  // Told after each table file: how many are done of how many.
  std::function<void(int done, int total)> progress;
};

struct TableFile {
  std::string path;  // "herd/animals.csv"
  std::int64_t rows = 0;
};

struct FarmDownload {
  std::string fileName;  // velmora-{slug}-{date}.zip
  std::string zipPath;   // the finished archive, inside the work folder
  std::vector<TableFile> files;
  std::int64_t rows = 0;  // rows of all table files
};

// A new empty folder inside `parent` for one download's temporary files;
// the caller removes it with everything in it. Throws ExportError.
std::string newWorkFolder(const std::string& parent);

// Throws ExportError (the farm is missing, a file could not be written, the
// archive is too large) or db::DbError.
FarmDownload buildFarmDownload(const DownloadRequest& request);

// The README of the download (byte-order mark, CR LF lines).
struct DownloadReadme {
  std::string farmName;
  std::string who;
  Millis at = 0;
  std::vector<TableFile> files;
  std::vector<std::pair<std::string, std::string>> leftOut;  // table, reason
  std::vector<std::string> unchecked;
};
std::string downloadReadme(const DownloadReadme& r);

}  // namespace velmora::exporting
