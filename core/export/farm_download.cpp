/*
 * Builds the farm-data ZIP from one read snapshot. planFiles turns the declared tables into a
 * path-ordered list of CSV files, each with its SQL. buildFarmDownload then writes the opening of
 * farm-data.json and the farm's row. It streams each planned file into its own numbered CSV in the
 * work folder while JsonTables appends the same rows to the JSON. Finally it closes the JSON with
 * the left-out tables and packs the README, the JSON and the CSVs into the archive. Output wraps
 * each file so that any create, write or close failure becomes an ExportError naming the file.
 */
#include "core/export/farm_download.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/db/schema.h"
#include "core/db/snapshot.h"
#include "core/export/csv_cells.h"
#include "core/export/download_tables.h"
#include "core/export/file_slug.h"
#include "core/export/zip_writer.h"
#include "core/farm/countries.h"
#include "core/util/json.h"

namespace velmora::exporting {

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::string jsonText(std::string_view s) {
  // Compact output, with invalid UTF-8 replaced instead of throwing, so a damaged text cell cannot
  // stop the download.
  return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string jsonValue(const db::RowCursor& row, int i) {
  switch (row.kind(i)) {
    case db::CellKind::Integer: return std::to_string(row.integer(i));
    case db::CellKind::Real: {
      const double d = row.real(i);
      // JSON has no NaN or infinity, so such values are written as null.
      return std::isfinite(d) ? numberText(d) : "null";
    }
    case db::CellKind::Text: return jsonText(row.text(i));
    // Any other kind of cell is written as null.
    default: return "null";
  }
}

// A file being written, with a large buffer; every failure is the person's message.
class Output {
 public:
  explicit Output(std::string path) : path_(std::move(path)) {
    // The x flag makes the open fail if the file already exists, so nothing is ever written over;
    // every file therefore needs a new name in a new folder.
    file_ = std::fopen(path_.c_str(), "wbx");
    if (!file_) fail("created");
    // A 1 << 20 byte buffer gathers the many small row writes into large ones.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  }
  ~Output() {
    // Reached with an open file only when an exception unwinds before close(); the result is not
    // checked then.
    if (file_) std::fclose(file_);
  }
  void write(std::string_view s) {
    if (!s.empty() && std::fwrite(s.data(), 1, s.size(), file_) != s.size()) fail("written");
  }
  void close() {
    std::FILE* f = file_;
    // Cleared before fclose so the destructor never closes the same FILE twice, even when fclose
    // fails and fail() throws.
    file_ = nullptr;
    // Buffered data is flushed at close, so a full disk can first show here; it is reported as a
    // write failure.
    if (std::fclose(f) != 0) fail("written");
  }
  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail(const char* what) {
    // errno is read at once, so the message gives the cause from the C call that just failed.
    throw ExportError("The file " + path_ + " could not be " + what + ": " + std::strerror(errno));
  }
  std::string path_;
  std::FILE* file_ = nullptr;
};

// The members of farm-data.json's "tables", one array of row objects each,
// indented by one space a level as the whole document is.
class JsonTables {
 public:
  explicit JsonTables(Output& out) : out_(out) {}
  void beginTable(const std::string& name) {
    // Every table after the first is preceded by a comma. With tables animals and then herd, the
    // output is \n  "animals": [ and then ,\n  "herd": [.
    out_.write(std::string(firstTable_ ? "" : ",") + "\n  " + jsonText(name) + ": [");
    firstTable_ = false;
    rows_ = 0;
  }
  void row(const std::vector<std::string>& names, const std::vector<std::string>& values) {
    // rows_ counts within the current table only, and beginTable resets it, so the first row of
    // each table gets no leading comma.
    std::string text = rows_++ ? ",\n   {" : "\n   {";
    for (std::size_t i = 0; i < names.size(); ++i)
      text += (i ? ",\n    " : "\n    ") + jsonText(names[i]) + ": " + values[i];
    text += names.empty() ? "}" : "\n   }";
    out_.write(text);
  }
  // An empty table closes on the same line as []; otherwise the bracket goes on its own line at
  // two spaces.
  void endTable() { out_.write(rows_ ? "\n  ]" : "]"); }

 private:
  Output& out_;
  bool firstTable_ = true;
  std::int64_t rows_ = 0;
};

std::string objectText(const std::vector<std::string>& names, const std::vector<std::string>& values, int depth) {
  if (names.empty()) return "{}";
  const std::string in(depth + 1, ' ');
  std::string text = "{";
  // The values must already be JSON text. At depth 1 the members are indented two spaces and the
  // closing brace one.
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ",\n" : "\n") + in + jsonText(names[i]) + ": " + values[i];
  return text + "\n" + std::string(depth, ' ') + "}";
}

enum class FileKind { Farm, Team, Table, Child };

struct PlannedFile {
  std::string path;
  std::string table;  // the member of "tables"
  FileKind kind;
  std::vector<std::string> columns;
  std::string sql;
};

std::vector<std::string> writtenColumns(const db::TableDecl& t) {
  std::vector<std::string> cols;
  // id leads only for the tables that writesId names; after it come the declared columns in
  // declaration order.
  if (writesId(t.name)) cols.push_back("id");
  for (const auto& c : t.columns) cols.push_back(c.name);
  return cols;
}

std::string selectOf(const std::vector<std::string>& cols, const std::string& alias) {
  std::string s;
  // alias is prefixed to each quoted name: {id, name} with "c." gives c."id", c."name".
  for (std::size_t i = 0; i < cols.size(); ++i) s += (i ? ", " : "") + alias + quoted(cols[i]);
  return s;
}

struct Plan {
  std::vector<PlannedFile> files;
  std::vector<std::pair<std::string, std::string>> leftOut;
  std::vector<std::string> unchecked;
};

Plan planFiles(db::Snapshot& snap, const std::vector<db::TableDecl>& declared) {
  Plan plan;
  const db::TableDecl* farms = db::findTable("farms");
  std::vector<std::string> farmColumns = db::fullColumnList(*farms);
  plan.files.push_back({"farm/farm.csv", "farms", FileKind::Farm, farmColumns,
                        "SELECT " + selectOf(farmColumns, "") + " FROM farms WHERE id = ?"});
  farmColumns.push_back("country_name");
  plan.files.front().columns = farmColumns;
  // The LEFT JOIN keeps a member with no login in this farm, whose name cell is then null.
  // Ordering by join time and then user id keeps the listing stable.
  plan.files.push_back({"farm/team.csv", "team", FileKind::Team, {"user_id", "name", "role", "access", "joined_at"},
                        "SELECT m.user_id, l.name, m.role, m.access, m.created_at FROM farm_members m "
                        "LEFT JOIN local_logins l ON l.id = m.user_id AND l.farm_id = m.farm_id "
                        "WHERE m.farm_id = ? ORDER BY m.created_at, m.user_id"});
  for (const TablePlace& place : placeTables(declared)) {
    const db::TableDecl* t = &*std::find_if(declared.begin(), declared.end(),
                                            [&](const db::TableDecl& d) { return d.name == place.table; });
    const std::string path = place.section + "/" + place.table + ".csv";
    switch (place.fate) {
      case TableFate::Section:
        // A table missing from the snapshot's database gets no file, rather than a failing query.
        if (!snap.hasTable(place.table)) break;
        plan.files.push_back({path, place.table, FileKind::Table, writtenColumns(*t),
                              "SELECT " + selectOf(writtenColumns(*t), "") + " FROM " + quoted(place.table) +
                                  " WHERE farm_id = ?"});
        break;
      case TableFate::Child:
        // Needs both tables. The rows taken are those whose parentColumn holds the id of a parent
        // row belonging to this farm.
        if (!snap.hasTable(place.table) || !snap.hasTable(place.parent)) break;
        plan.files.push_back({path, place.table, FileKind::Child, writtenColumns(*t),
                              "SELECT " + selectOf(writtenColumns(*t), "c.") + " FROM " + quoted(place.table) +
                                  " c WHERE c." + quoted(place.parentColumn) + " IN (SELECT id FROM " +
                                  quoted(place.parent) + " WHERE farm_id = ?)"});
        break;
      case TableFate::LeftOut: plan.leftOut.emplace_back(place.table, place.reason); break;
      case TableFate::Unchecked: plan.unchecked.push_back(place.table); break;
      // Tables outside the farm's scope get neither a file nor a line in the README.
      case TableFate::NotFarmScoped: break;
    }
  }
  // Sorting by path fixes the order of the archive, of the JSON tables and of the README's list;
  // the two farm/ files take their place by path like any other.
  std::sort(plan.files.begin(), plan.files.end(),
            [](const PlannedFile& a, const PlannedFile& b) { return a.path < b.path; });
  return plan;
}

int columnOf(const PlannedFile& f, const char* name) {
  // Gives columns.size() when the name is missing, which textAt then treats as out of range.
  return static_cast<int>(std::find(f.columns.begin(), f.columns.end(), name) - f.columns.begin());
}

std::string textAt(const db::RowCursor& row, int i) {
  // A cell that is not text, or an index past the row, gives an empty string.
  return i < row.width() && row.kind(i) == db::CellKind::Text ? std::string(row.text(i)) : std::string();
}

// The CSV fields and JSON values of the row under the cursor; the farm's
// row gains the English name of its country.
void rowValues(const db::RowCursor& row, const PlannedFile& f, std::vector<std::string>& fields,
               std::vector<std::string>& values) {
  // The two vectors are reused from row to row, so they are emptied first.
  fields.clear();
  values.clear();
  for (int i = 0; i < row.width(); ++i) {
    fields.push_back(csvField(row, i, Guard::Download));
    values.push_back(jsonValue(row, i));
  }
  if (f.kind != FileKind::Farm) return;
  // country_code is found among the farm file's own columns. An unknown or missing code gives an
  // empty country name, not an error.
  const farm::Country* country = farm::findCountry(textAt(row, columnOf(f, "country_code")));
  const std::string countryName = country ? country->name : "";
  fields.push_back(csvTextField(countryName, Guard::Download));
  values.push_back(jsonText(countryName));
}

struct FarmRow {
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::string name;
  std::string timezone;
};

// The farm's row leads the document, before the files are read.
FarmRow readFarm(db::Snapshot& snap, const Plan& plan, const std::string& farmId) {
  // Found by kind, not by position, because planFiles has sorted the list by path.
  const auto f = std::find_if(plan.files.begin(), plan.files.end(),
                              [](const PlannedFile& p) { return p.kind == FileKind::Farm; });
  db::RowCursor row(snap, f->sql, {farmId});
  FarmRow farm;
  farm.names = f->columns;
  // Only the JSON values are kept from this call; the CSV fields are made and dropped, since
  // writeFile writes farm.csv later like any other file.
  if (!row.next()) throw ExportError("The farm's details could not be found on this computer.");
  std::vector<std::string> fields;
  rowValues(row, *f, fields, farm.values);
  // The name and the timezone feed the download's file name and the README.
  farm.name = textAt(row, columnOf(*f, "name"));
  farm.timezone = textAt(row, columnOf(*f, "timezone"));
  return farm;
}

// Streams one planned file's rows into its CSV file and the JSON tables.
std::int64_t writeFile(db::Snapshot& snap, const PlannedFile& f, const std::string& farmId, const std::string& csvPath,
                       JsonTables& tables) {
  Output csv(csvPath);
  std::vector<std::string> header;
  // Column names are quoted as CSV fields. The file gets its byte-order mark and header line even
  // when no row follows.
  for (const auto& c : f.columns) header.push_back(quoteField(c));
  csv.write(kByteOrderMark);
  csv.write(csvLine(header));
  // The CSV and the JSON member are filled from one cursor in one pass, so both hold the same rows
  // in the same order.
  tables.beginTable(f.table);
  db::RowCursor rows(snap, f.sql, {farmId});
  std::vector<std::string> fields, values;
  std::int64_t n = 0;
  while (rows.next()) {
    rowValues(rows, f, fields, values);
    csv.write(csvLine(fields));
    tables.row(f.columns, values);
    ++n;
  }
  tables.endTable();
  // Closed explicitly so that a flush failure throws here, before the file is counted and later
  // zipped.
  csv.close();
  return n;
}

}  // namespace

std::string newWorkFolder(const std::string& parent) {
  std::error_code ec;
  // Errors here are ignored; if the parent could not be made, mkdtemp fails below and its errno
  // goes into the message.
  std::filesystem::create_directories(parent, ec);
  std::string pattern = (std::filesystem::path(parent) / "export-XXXXXX").string();
  // mkdtemp replaces the trailing X's in the string itself and creates a folder with that unique
  // name, which is why pattern is what gets returned.
  if (!mkdtemp(pattern.data()))
    throw ExportError("A folder for the download could not be made in " + parent + ": " + std::strerror(errno));
  return pattern;
}

namespace {

void checkOneFarm(db::Snapshot& snap, const std::string& farmId) {
  db::RowCursor count(snap, "SELECT COUNT(*) FROM farms WHERE id = ?", {farmId});
  // Exactly one farm row is required; no row and a duplicated id both stop the download.
  if (!count.next() || count.integer(0) != 1) throw ExportError("The farm's details could not be found on this computer.");
}

std::string humanMoment(Millis at) {
  std::string iso = isoMoment(at);  // YYYY-MM-DDTHH:MM:SS.sssZ
  // Keeps the date and the time to the second, drops the milliseconds and the Z, and names UTC
  // instead.
  return iso.substr(0, 10) + " " + iso.substr(11, 8) + " UTC";
}

}  // namespace

std::string downloadReadme(const DownloadReadme& r) {
  std::vector<std::string> lines = {
      "Velmora: the records of " + (r.farmName.empty() ? std::string("Farm") : r.farmName),
      "Downloaded " + humanMoment(r.at) + " by " + r.who + " (farm owner).",
      "",
      "Keep this file safe: it holds all of the farm's records, including money, buyers, suppliers and the farm's "
      "location.",
      "",
      "WHAT IS IN IT",
      "- farm-data.json: everything below in one file, for keeping or for moving to another program.",
      "- One CSV file per table, in a folder per section. They open in Excel, LibreOffice or Google Sheets.",
      "",
  };
  std::size_t width = 0;
  std::int64_t total = 0;
  // width is the longest path, so the counts line up. With farm/farm.csv (13 characters) and
  // herd/animals.csv (16), the first gets three extra spaces.
  for (const auto& f : r.files) width = std::max(width, f.path.size());
  for (const auto& f : r.files) {
    lines.push_back("  " + f.path + std::string(width - f.path.size(), ' ') + "  " + std::to_string(f.rows) +
                    (f.rows == 1 ? " row" : " rows"));
    total += f.rows;
  }
  lines.emplace_back("");
  lines.push_back("  " + std::to_string(total) + " rows in all.");
  lines.emplace_back("");
  lines.emplace_back("HOW TO READ IT");
  for (const char* line :
       {"- Dates are YYYY-MM-DD. Times are in UTC (+00): Pakistan time is 5 hours later.",
        "- id, animal_id, user_id, created_by and other _id columns link rows to each other; farm/team.csv gives the",
        "  names of the farm's current team for the user ids.",
        "- Text that starts with = + - or @ has an apostrophe in front in the CSV files, so a spreadsheet does not run it",
        "  as a formula. farm-data.json has it unchanged.", "", "LEFT OUT ON PURPOSE"})
    lines.emplace_back(line);
  // Each left-out table gets its reason on one line, in the order placeTables gave.
  for (const auto& [table, reason] : r.leftOut) lines.push_back("- " + table + ": " + reason);
  // The unchecked heading is written only when there is at least one such table.
  if (!r.unchecked.empty()) {
    lines.emplace_back("");
    lines.emplace_back("ALSO LEFT OUT (new tables not yet checked for this download)");
    for (const auto& table : r.unchecked) lines.push_back("- " + table);
  }
  lines.emplace_back("");
  std::string text(kByteOrderMark);
  // kLineEnd goes between lines, and the last line is empty, so the text ends with one line end.
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? std::string(kLineEnd) : "") + lines[i];
  return text;
}

FarmDownload buildFarmDownload(const DownloadRequest& request) {
  db::Snapshot snap(request.dbPath);
  // Checked on the snapshot itself, so the farm exists in the same view that every file is read
  // from.
  checkOneFarm(snap, request.farmId);
  FarmDownload out;
  const std::filesystem::path work(request.workFolder);
  // request.tables lets a caller sort another declaration; otherwise the program's farm tables are
  // used.
  const Plan plan = planFiles(snap, request.tables ? *request.tables : db::farmTables());
  // One step more than the files, for the archive. With 10 files, progress goes 0/11, then 1/11 up
  // to 10/11, and reaches 11/11 once the ZIP is closed.
  const int total = static_cast<int>(plan.files.size()) + 1;
  if (request.progress) request.progress(0, total);

  Output data((work / "farm-data.json").string());
  // The header members are written before the farm row is read. A missing farm row therefore fails
  // with farm-data.json partly written, and the caller removes the work folder.
  data.write("{\n \"format\": " + jsonText(kDownloadFormat) + ",\n \"version\": " + std::to_string(kDownloadVersion) +
             ",\n \"exported_at\": " + jsonText(isoMoment(request.at)) + ",\n \"farm_id\": " +
             jsonText(request.farmId) + ",\n \"farm\": ");
  const FarmRow farm = readFarm(snap, plan, request.farmId);
  data.write(objectText(farm.names, farm.values, 1) + ",\n \"tables\": {");

  JsonTables tables(data);
  std::vector<std::string> csvPaths;
  int done = 0;
  for (const PlannedFile& f : plan.files) {
    // Named by index, not by path, so every CSV is a flat, unique file in the work folder; the
    // archive path is applied only when zipping.
    const std::string csvPath = (work / (std::to_string(done) + ".csv")).string();
    const std::int64_t rows = writeFile(snap, f, request.farmId, csvPath, tables);
    out.files.push_back({f.path, rows});
    out.rows += rows;
    csvPaths.push_back(csvPath);
    ++done;
    if (request.progress) request.progress(done, total);
  }
  std::vector<std::string> leftNames, leftReasons;
  for (const auto& [table, reason] : plan.leftOut) {
    leftNames.push_back(table);
    // Reasons are JSON-encoded here because objectText inserts values as they are.
    leftReasons.push_back(jsonText(reason));
  }
  // Closes "tables" on the same line when no file was planned, otherwise on its own line at one
  // space, then adds left_out and the final brace.
  data.write(std::string(plan.files.empty() ? "}" : "\n }") + ",\n \"left_out\": " + objectText(leftNames, leftReasons, 1) +
             "\n}");
  // Closed before zipping, so every byte is on disk when addFile reads the file.
  data.close();

  const std::string who = [&] {
    db::RowCursor login(snap, "SELECT login_id FROM local_logins WHERE id = ? AND farm_id = ?",
                        {request.actingUserId, request.farmId});
    // The README shows the person's login id when a text login exists in this farm; otherwise it
    // names the bare user id.
    if (login.next() && login.kind(0) == db::CellKind::Text) return std::string(login.text(0));
    return request.actingUserId;
  }();
  out.fileName = downloadFileName(farm.name, farm.timezone, request.at);
  out.zipPath = (work / out.fileName).string();
  ZipWriter zip(out.zipPath, request.at);
  zip.addText("README.txt", downloadReadme({farm.name, who, request.at, out.files, plan.leftOut, plan.unchecked}));
  zip.addFile("farm-data.json", data.path());
  // csvPaths was filled in plan order, so index i pairs each archive path with the temporary file
  // written for it.
  for (std::size_t i = 0; i < plan.files.size(); ++i) zip.addFile(plan.files[i].path, csvPaths[i]);
  zip.close();
  // The last step is reported only after the archive is closed.
  if (request.progress) request.progress(total, total);
  return out;
}

}  // namespace velmora::exporting
