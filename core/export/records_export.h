#pragma once
// Export records: one CSV file per kind of record, for opening in a
// spreadsheet, with a README, all read in one read snapshot of the farm.
// Ids that point at another record are spelled out in an added column
// (animal_tag after animal_id, ...), so each file reads on its own.
#include <cstdint>
#include <string>
#include <vector>

#include "core/db/sql.h"
#include "core/files/file_service.h"
#include "core/util/clock.h"

namespace velmora::exporting {

struct AddedName {
  std::string after;      // the id column it spells out
  std::string name;       // the added column
  std::string table;      // the record the id points to
  std::string column;     // its column that names it
};

struct RecordsTable {
  std::string table;
  std::string title;  // English, for the README
  bool always;        // a file even without rows
  std::vector<std::string> orderBy;
  std::vector<AddedName> names;
  std::string file() const { return table + ".csv"; }
};

// The tables in their order.
const std::vector<RecordsTable>& recordsTables();

// Columns that hold money; left out for a person who may not see money.
bool isMoneyColumn(const std::string& table, const std::string& column);

// The columns of a table's file: id, the declared columns with the added
// name columns after the ids they spell out; without money when `money` is false.
std::vector<std::string> recordsColumns(const RecordsTable& t, bool money);

struct RecordsCount {
  std::string table;
  std::string file;
  bool always;
  std::int64_t rows;
};

// The farm's rows per table, in the tables' order.
std::vector<RecordsCount> countRecords(db::Sql& sql, const std::string& farmId);

struct RecordsExport {
  std::string folderName;  // "Velmora export YYYY-MM-DD HH-MM-SS" (this PC's time)
  std::vector<files::ExportFile> files;  // the kept tables' files, then README.txt
  std::vector<RecordsCount> counts;      // every table
  std::int64_t total = 0;
};

struct RecordsRequest {
  std::string dbPath;
  std::string farmId;
  bool money = false;
  Millis at = 0;
  std::string appVersion;
};

// Throws db::DbError when the file cannot be read.
RecordsExport buildRecordsExport(const RecordsRequest& request);

// "Velmora export " and the local date and time as YYYY-MM-DD HH-MM-SS.
std::string recordsFolderName(Millis at);

}  // namespace velmora::exporting
