#pragma once
// Importing animals from a spreadsheet: the rows are checked one by one,
// the good ones added through the register's add operation (so each gets
// its ledger entry), and sires and dams linked once every row is in, so a
// parent may come later in the same file.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/sheet/date_cell.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::herd {

inline constexpr std::size_t kMaxImportAnimals = 5000;

// One row that passed the checks.
struct AnimalImportRow {
  int number = 0;
  std::string tag;
  std::optional<std::string> breed;
  std::string sex;
  std::string lifeStage;
  std::optional<std::string> dob;
  std::optional<int> parity;
  std::optional<std::string> sireTag, damTag;
  std::optional<double> purchasePrice;
  std::optional<std::string> notes;
};

struct CheckedAnimalRows {
  std::vector<AnimalImportRow> rows;
  std::vector<std::string> errors;  // one per refused row, in file order
};

// The whole-file refusals, before any row is looked at: 400 "Spreadsheet is
// empty", 400 without a tag_id column, 413 over 5000 rows. No database.
void checkAnimalFile(const json& rows);

// Each row's first failing check gives its message; the row is left out.
CheckedAnimalRows checkAnimalRows(const json& rows, sheet::DateOrder order);

class AnimalImport {
 public:
  AnimalImport(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}
  // The answer of the import route: {ok, imported, duplicates, errors}, or
  // a 400 {ok false, imported 0, errors} when no row passes the checks.
  json run(const api::Actor& actor, const json& rows);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::herd
