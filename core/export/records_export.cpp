/*
 * Builds the spreadsheet export of a farm. For each entry of recordsTables, recordsColumns picks
 * the columns, selectFor builds a query that joins in the spelled-out names, and the rows stream
 * from one db::Snapshot into a CSV string. Every table is counted, but a file is kept only when it
 * has rows or is marked always. README.txt, listing the kept files, goes last. countRecords gives
 * the same per-table counts through a plain db::Sql without building any file.
 */
#include "core/export/records_export.h"

#include <cstdio>
#include <ctime>

#include "core/db/schema.h"
#include "core/db/snapshot.h"
#include "core/export/csv_cells.h"

namespace velmora::exporting {

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// By default this spells animal_id as animal_tag from animals.tag_id; sire and dam pass their own
// id and name columns.
AddedName animalTag(const char* after = "animal_id", const char* name = "animal_tag") {
  return {after, name, "animals", "tag_id"};
}

std::string localStamp(Millis at, const char* format) {
  // Millis are milliseconds, so dividing by 1000 gives seconds. localtime_r then applies the
  // process's local zone, which is why the README calls it this computer's time.
  const std::time_t t = static_cast<std::time_t>(at / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

// The SELECT of one table's file: its columns, the added names through a
// join on the id each spells out, the farm's rows in the file's order.
std::string selectFor(const RecordsTable& t, const std::vector<std::string>& columns) {
  // Each column reads either t."col" or, when it is an added name, the naming column of its join
  // alias: for milk_records, animal_tag becomes n0."tag_id".
  std::string select, joins;
  for (const auto& c : columns) {
    std::string expr = "t." + quoted(c);
    for (std::size_t i = 0; i < t.names.size(); ++i) {
      if (t.names[i].name != c) continue;
      const std::string alias = "n" + std::to_string(i);
      expr = alias + "." + quoted(t.names[i].column);
    }
    select += (select.empty() ? "" : ", ") + expr;
  }
  for (std::size_t i = 0; i < t.names.size(); ++i) {
    const AddedName& n = t.names[i];
    const std::string alias = "n" + std::to_string(i);
    // A LEFT JOIN keeps a row whose id points nowhere, and its name cell is then empty, as with
    // the dam id "gone" in the tests.
    joins += " LEFT JOIN " + quoted(n.table) + " " + alias + " ON " + alias + ".id = t." + quoted(n.after);
    // A name is only ever spelled from the farm's own records.
    if (db::isFarmScoped(*db::findTable(n.table))) joins += " AND " + alias + ".farm_id = t.farm_id";
  }
  std::string order;
  for (const auto& o : t.orderBy) order += "t." + quoted(o) + ", ";
  // The file's own order comes first and t.id breaks ties: crop_steps ends with ORDER BY
  // t."sowing_id", t."step_no", t.id. The single parameter is the farm id.
  return "SELECT " + select + " FROM " + quoted(t.table) + " t" + joins + " WHERE t.farm_id = ? ORDER BY " + order +
         "t.id";
}

std::string readme(const std::string& farmName, Millis at, const std::string& version,
                   const std::vector<RecordsCount>& kept) {
  std::vector<std::string> lines = {
      "Velmora - exported records",
      "",
      "Farm: " + farmName,
      "Exported: " + localStamp(at, "%Y-%m-%d %H:%M:%S") + " (this computer's time), " + isoMoment(at) + " (UTC)",
      "Velmora version: " + (version.empty() ? std::string("unknown") : version),
      "",
      "Files (one per table; each has a header row of column names):",
  };
  for (const auto& c : kept) {
    std::string title;
    for (const auto& t : recordsTables())
      if (t.table == c.table) title = t.title;
    // A row count of 1 reads "1 record", and any other count, zero included, reads "records".
    lines.push_back("  " + c.file + " - " + title + ": " + std::to_string(c.rows) + " record" + (c.rows == 1 ? "" : "s"));
  }
  for (const char* line : {
           "",
           "Notes:",
           "- The files are CSV in UTF-8. Open them with Excel or any spreadsheet.",
           "  If Urdu text looks wrong, use Data > From Text/CSV and choose UTF-8.",
           "- Dates are written as YYYY-MM-DD. Times are as stored, in UTC (the ones ending in Z).",
           "- A column ending in _tag or _name (animal_tag, sire_tag, template_name, party_name, field_name) spells out the",
           "  id column before it, so a file can be read without the others.",
           "- Text that starts with = + - or @ has a single quote in front so a spreadsheet shows it instead of calculating it.",
           "- Tables that hold no records are left out, except the main ones (animals, milk, health), which have a header row only.",
           "- This export is a copy. The records in Velmora are not changed or removed.",
       })
    lines.emplace_back(line);
  // The text starts with kByteOrderMark, and every line, the last one included, ends with
  // kLineEnd.
  std::string text(kByteOrderMark);
  for (const auto& line : lines) text += line + std::string(kLineEnd);
  return text;
}

}  // namespace

const std::vector<RecordsTable>& recordsTables() {
  // Built once on the first call. This order is the order of the files, the counts and the README
  // lines, and the first nine entries are always written, even when empty.
  static const std::vector<RecordsTable> tables = {
      {"animals", "Animals", true, {"tag_id"},
       {animalTag("sire_id", "sire_tag"), animalTag("dam_id", "dam_tag")}},
      {"animal_weights", "Weights", true, {"weighed_on"}, {animalTag()}},
      {"milk_records", "Milk records", true, {"date"}, {animalTag()}},
      {"milk_day_use", "Milk used each day", true, {"day"}, {}},
      {"health_events", "Treatments and health events", true, {"date"}, {animalTag()}},
      {"breeding_events", "Breeding events", true, {"date"}, {animalTag()}},
      {"vaccinations", "Vaccinations", true, {"date_given"},
       {animalTag(), {"template_id", "template_name", "vaccine_protocol_templates", "name"}}},
      {"vaccine_lots", "Vaccine stock", true, {"expiry_date"}, {}},
      {"health_products", "Medicines", true, {"name"}, {}},
      {"fin_parties", "Buyers and suppliers", false, {"name"}, {}},
      {"milk_buyer_terms", "Milk buyer rates", false, {"effective_from"}, {{"party_id", "party_name", "fin_parties", "name"}}},
      {"milk_deliveries", "Milk deliveries", false, {"day"}, {{"party_id", "party_name", "fin_parties", "name"}}},
      {"crop_fields", "Fields", false, {"name"}, {}},
      {"crop_sowings", "Sowings", false, {"sown_on"}, {{"field_id", "field_name", "crop_fields", "name"}}},
      {"crop_steps", "Crop steps", false, {"sowing_id", "step_no"}, {}},
      {"crop_cuts", "Harvest cuts", false, {"cut_on"}, {}},
  };
  return tables;
}

bool isMoneyColumn(const std::string& table, const std::string& column) {
  // Only these two tables have money columns; every other table keeps all its columns.
  if (table == "milk_buyer_terms") return column == "base_rate" || column == "fat_rate" || column == "snf_rate";
  if (table == "milk_deliveries") return column == "rate" || column == "amount";
  return false;
}

std::vector<std::string> recordsColumns(const RecordsTable& t, bool money) {
  std::vector<std::string> cols;
  // Each column is followed by any added name whose after is that column, so a name always sits
  // right after its id.
  auto add = [&](const std::string& c) {
    if (money || !isMoneyColumn(t.table, c)) cols.push_back(c);
    for (const auto& n : t.names)
      if (n.after == c) cols.push_back(n.name);
  };
  add("id");
  for (const auto& c : db::findTable(t.table)->columns) add(c.name);
  return cols;
}

std::vector<RecordsCount> countRecords(db::Sql& sql, const std::string& farmId) {
  std::vector<RecordsCount> out;
  for (const auto& t : recordsTables()) {
    // A missing result counts as 0 rows.
    auto n = sql.one("SELECT COUNT(*) AS n FROM " + quoted(t.table) + " WHERE farm_id = ?", {farmId});
    out.push_back({t.table, t.file(), t.always, n ? (*n)["n"].get<std::int64_t>() : 0});
  }
  return out;
}

std::string recordsFolderName(Millis at) { return "Velmora export " + localStamp(at, "%Y-%m-%d %H-%M-%S"); }

RecordsExport buildRecordsExport(const RecordsRequest& request) {
  // Every table and the farm name are read from this one snapshot, so the counts, the files and
  // the README agree.
  db::Snapshot snap(request.dbPath);
  RecordsExport out;
  out.folderName = recordsFolderName(request.at);
  std::vector<RecordsCount> kept;
  for (const auto& t : recordsTables()) {
    const auto columns = recordsColumns(t, request.money);
    std::vector<std::string> header;
    // Header names go through quoteField, while cells go through csvField with Guard::Records.
    for (const auto& c : columns) header.push_back(quoteField(c));
    std::string content(kByteOrderMark);
    content += csvLine(header);
    db::RowCursor rows(snap, selectFor(t, columns), {request.farmId});
    std::vector<std::string> fields;
    std::int64_t n = 0;
    while (rows.next()) {
      fields.clear();
      for (int i = 0; i < rows.width(); ++i) fields.push_back(csvField(rows, i, Guard::Records));
      content += csvLine(fields);
      ++n;
    }
    // The count is recorded for every table before the keep test, so counts and total include
    // tables whose file is skipped.
    const RecordsCount count{t.table, t.file(), t.always, n};
    out.counts.push_back(count);
    out.total += n;
    if (!t.always && n == 0) continue;
    kept.push_back(count);
    out.files.push_back({t.file(), std::move(content)});
  }
  std::string farmName;
  {
    db::RowCursor farm(snap, "SELECT name FROM farms WHERE id = ?", {request.farmId});
    // The farm name is used only when the cell holds text; otherwise the README shows an empty
    // name.
    if (farm.next() && farm.kind(0) == db::CellKind::Text) farmName = std::string(farm.text(0));
  }
  out.files.push_back({"README.txt", readme(farmName, request.at, request.appVersion, kept)});
  return out;
}

}  // namespace velmora::exporting
