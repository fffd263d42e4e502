/*
 * Imports animals from spreadsheet rows. checkAnimalFile refuses a whole file, and checkAnimalRows
 * turns each row into an AnimalImportRow or an error line. AnimalImport::run adds the rows one at
 * a time, each in its own savepoint, and skips tags already on the farm. Only after every row is
 * in does it link sire and dam by tag, so a parent that appears later in the file is still found.
 * The answer lists row-check errors, then add and parent errors, then duplicates, with counts.
 */
#include "core/herd/animal_import.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/farm/farm_service.h"
#include "core/herd/animal_service.h"
#include "core/herd/import_rows.h"
#include "core/herd/vocab.h"
#include "core/util/tz.h"

namespace velmora::herd {

namespace {

// The comma-separated list used in the life_stage message.
std::string lifeStageList() {
  std::string out;
  for (auto s : kLifeStages) out += (out.empty() ? "" : ", ") + std::string(s);
  return out;
}

std::optional<std::string> noneIfEmpty(std::string s) {
  if (s.empty()) return std::nullopt;
  return s;
}

// The cast to unsigned char keeps negative char values out of std::tolower.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The check of one row: its message text, or none when it passes.
std::optional<std::string> checkRow(const ImportRows& file, const ImportRows::Row& r, sheet::DateOrder order,
                                    AnimalImportRow& out) {
  // Number and tag are set before the first check, so a failing row's label can still name its
  // tag. The first failed check returns, leaving later fields unset.
  out.number = r.number;
  out.tag = file.text(r, "tag_id");
  if (out.tag.empty()) return "'tag_id' is required";
  out.sex = lower(file.text(r, "sex"));
  if (!isOneOf(kSexes, out.sex)) return "'sex' must be female or male";
  out.lifeStage = file.text(r, "life_stage");
  if (!isOneOf(kLifeStages, out.lifeStage)) return "'life_stage' must be one of: " + lifeStageList();
  out.purchasePrice = file.number(r, "purchase_price");
  if (out.purchasePrice && *out.purchasePrice <= 0) return "'purchase_price' must be a positive number";
  // A negative parity is refused here. A fraction such as 2.5, or a value of a million or more,
  // becomes -1.
  const auto parity = file.number(r, "parity");
  if (parity && *parity < 0) return "'parity' must be >= 0";
  // A parity that is not a whole number, or too large, is left for the
  // register's own rules to refuse with its message.
  if (parity) out.parity = std::abs(*parity) < 1e6 && std::trunc(*parity) == *parity ? static_cast<int>(*parity) : -1;
  // The date is checked only when the cell is not empty; the farm's date order decides how an
  // ambiguous text like 03-04 is read.
  const json& dob = file.cell(r, "dob");
  if (!cellText(dob).empty()) {
    out.dob = sheet::readDateCell(dob, order);
    if (!out.dob) return "'dob' must be a date, like 10-May-2023 or 2023-05-10";
  }
  out.breed = noneIfEmpty(file.text(r, "breed"));
  out.sireTag = noneIfEmpty(file.text(r, "sire_id"));
  out.damTag = noneIfEmpty(file.text(r, "dam_id"));
  out.notes = noneIfEmpty(file.text(r, "notes"));
  return std::nullopt;
}

// For example "Row 7 (tag …)"; the bracket is left out when the tag is empty.
std::string rowLabel(int number, const std::string& tag) {
  return "Row " + std::to_string(number) + (tag.empty() ? "" : " (tag " + quotedCell(tag) + ")");
}

// The record the add operation reads, without parents: they are linked
// after every row is in.
json addRecord(const AnimalImportRow& row, const std::string& booksDate) {
  // Every record carries the same books date, and a purchase price is marked as paid from own
  // money.
  json rec{{"tag_id", row.tag}, {"sex", row.sex}, {"life_stage", row.lifeStage}, {"date", booksDate}};
  if (row.breed) rec["breed"] = *row.breed;
  if (row.dob) rec["dob"] = *row.dob;
  if (row.parity) rec["parity"] = *row.parity;
  if (row.notes) rec["notes"] = *row.notes;
  if (row.purchasePrice) {
    rec["purchase_price"] = *row.purchasePrice;
    rec["paid_from"] = "own_money";
  }
  return rec;
}

// One row's writes inside a savepoint: a row refused after its insert (the
// books refusing its entry) leaves nothing behind, while the rows before
// and after it stand.
class RowSavepoint {
 public:
  // The same savepoint name is safe to reuse per row because keep and undo both release it before
  // the next row opens its own.
  explicit RowSavepoint(db::Sql& sql) : sql_(sql) { sql_.run("SAVEPOINT import_row"); }
  void keep() { sql_.run("RELEASE import_row"); }
  void undo() {
    sql_.run("ROLLBACK TO import_row");
    sql_.run("RELEASE import_row");
  }
  // Neither kept nor undone: a refusal that ends the whole request is
  // passing, and the request's transaction rolls everything back.

 private:
  db::Sql& sql_;
};

}  // namespace

// Refusals here concern the whole file: empty (400), no tag_id column (400), or more than
// kMaxImportAnimals rows (413).
void checkAnimalFile(const json& rows) {
  const ImportRows file(rows);
  if (file.empty()) throw api::apiErrorNoCode(400, "Spreadsheet is empty");
  if (!file.hasColumn("tag_id")) throw api::apiErrorNoCode(400, "CSV must include a 'tag_id' column. See /sample-animals.csv");
  if (file.rows().size() > kMaxImportAnimals)
    throw api::apiErrorNoCode(413, "Too many rows (max " + std::to_string(kMaxImportAnimals) + ")");
}

// A single pass that records each bad row as an error line and keeps going.
CheckedAnimalRows checkAnimalRows(const json& rows, sheet::DateOrder order) {
  const ImportRows file(rows);
  CheckedAnimalRows out;
  for (const auto& r : file.rows()) {
    AnimalImportRow row;
    if (auto why = checkRow(file, r, order, row)) out.errors.push_back(rowLabel(r.number, row.tag) + ": " + *why);
    else out.rows.push_back(std::move(row));
  }
  return out;
}

json AnimalImport::run(const api::Actor& actor, const json& rows) {
  api::requireAccess(actor, api::Area::Herd, api::Level::Manage, "Only someone who manages the herd can import animals.");
  const std::string& farmId = actor.farmId;
  // Farm details supply the country for the date order and the timezone for the books date.
  const json farm = farm::FarmService(sql_, clock_, ids_).details(farmId);
  const auto country = farm.value("country", json()).is_string() ? std::optional(farm["country"].get<std::string>())
                                                                   : std::nullopt;
  CheckedAnimalRows checked = checkAnimalRows(rows, sheet::dateOrderFor(country));
  // With no valid row, the whole request fails with 400 and the row errors.
  if (checked.rows.empty())
    throw api::ApiError(400, json{{"ok", false}, {"imported", 0}, {"errors", checked.errors}});
  // One row with a price is enough to require money access, and that refuses the whole import.
  for (const auto& row : checked.rows)
    if (row.purchasePrice) {
      api::requireMoney(actor,
                        "Only someone who sees money can import purchase prices. Remove the purchase_price column, or ask "
                        "the farm owner.");
      break;
    }

  const std::string zone = farm.value("timezone", json()).is_string() ? farm["timezone"].get<std::string>() : "";
  const std::string booksDate = farmDate(zone, clock_.nowMillis());  // read once for the whole file
  AnimalService animals(sql_, clock_, ids_);
  std::vector<std::string> importErrors, duplicateErrors;
  std::vector<std::pair<const AnimalImportRow*, std::string>> added;
  for (const auto& row : checked.rows) {
    // Rows imported earlier in the same file count too, so a tag repeated in the file is a
    // duplicate the second time.
    if (animals.idOfTag(farmId, row.tag)) {
      duplicateErrors.push_back("Row " + std::to_string(row.number) + ": tag \"" + quotedCell(row.tag) + "\" already exists on this farm");
      continue;
    }
    RowSavepoint savepoint(sql_);
    try {
      added.emplace_back(&row, animals.add(actor, readNewAnimal(addRecord(row, booksDate))));
      savepoint.keep();
    } catch (const api::ApiError& e) {
      // Only a 400 becomes a row error. Its message is the body's "error" text, else "HTTP 400".
      if (e.status() != 400) throw;
      savepoint.undo();
      const json& msg = e.body().value("error", json());
      importErrors.push_back(rowLabel(row.number, row.tag) + ": " + (msg.is_string() ? msg.get<std::string>() : "HTTP 400"));
    }
  }

  // A parent tag not found is reported, and the other parent is still linked; setParents runs only
  // when at least one was found.
  for (const auto& [row, id] : added) {
    auto parent = [&](const std::optional<std::string>& tag, const char* which) -> std::optional<std::string> {
      if (!tag) return std::nullopt;
      auto found = animals.idOfTag(farmId, *tag);
      if (!found) importErrors.push_back("Tag " + quotedCell(row->tag) + ": " + which + " tag \"" + quotedCell(*tag) +
                                         "\" not found on this farm");
      return found;
    };
    const auto sire = parent(row->sireTag, "sire");
    const auto dam = parent(row->damTag, "dam");
    if (sire || dam) animals.setParents(farmId, id, sire, dam);
  }

  json errors = checked.errors;
  for (auto& e : importErrors) errors.push_back(e);
  for (auto& e : duplicateErrors) errors.push_back(e);
  // imported counts only rows actually added; duplicates counts the tags skipped as already on the
  // farm.
  return json{{"ok", true}, {"imported", added.size()}, {"duplicates", duplicateErrors.size()}, {"errors", errors}};
}

}  // namespace velmora::herd
