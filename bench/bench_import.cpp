// Importing 5,000 animals from an XLSX file through POST /api/animals/import
// (reading the workbook, the row checks, each animal added with its purchase
// entry in the books, parents linked), beside reading the same workbook
// alone and beside one transaction of plain inserts of the same rows with
// their entries.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "bench/bench_support.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "core/sheet/sheet.h"
#include "core/testing/mini_xlsx.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// The workbook rows and the plain inserts both use this count. BM_ImportAnimalsXlsx also looks for
// the literal "imported":5000 in the answer, so changing this number means changing that string
// too.
constexpr int kAnimals = 5000;

// The column is one character, so only columns A to Z can be addressed; ('E', 7) gives "E7".
std::string cellRef(char col, int row) { return std::string(1, col) + std::to_string(row); }
std::string text(char col, int row, const std::string& v) {
  // The value goes into the XML unescaped, so it must not contain characters such as < or &.
  return "<c r=\"" + cellRef(col, row) + "\" t=\"inlineStr\"><is><t>" + v + "</t></is></c>";
}
std::string number(char col, int row, double v, int style = 0) {
  // The style is an index into MiniBook::cellStyles. std::to_string on a double writes six
  // decimals, so 43007 becomes "43007.000000".
  return "<c r=\"" + cellRef(col, row) + "\" s=\"" + std::to_string(style) + "\"><v>" + std::to_string(v) + "</v></c>";
}

// tag_id, breed, sex, life_stage, dob (a date cell), parity, dam_id (an
// animal of the same file), purchase_price, notes.
const std::string& herdXlsx() {
  // The workbook is built once and cached. The import, the read-only benchmark and the file_KiB
  // counter all use the same bytes.
  static const std::string bytes = [] {
    testing::MiniBook b;
    // Style 1, used only for column E, is the one that makes dob a date cell. Style 0 is the
    // default used by the other number cells.
    b.cellStyles = {0, 14};
    // Row 1 holds the headers, so animal i is written on row i + 1.
    b.sheetData = testing::inlineRow(1, {"tag_id", "breed", "sex", "life_stage", "dob", "parity", "dam_id",
                                         "purchase_price", "notes"});
    for (int i = 1; i <= kAnimals; ++i) {
      const int r = i + 1;
      // Every fifth animal is a calf with parity 0 and its dam set to the animal before it. For i
      // = 5, row 6 gets tag T5 and dam T4, and T4 is a milking cow because 4 % 5 != 0. A dam
      // therefore always appears earlier in the file and is never a calf. For other animals the
      // dam_id cell is left out entirely rather than written empty.
      const bool calf = i % 5 == 0;
      b.sheetData += "<row r=\"" + std::to_string(r) + "\">" + text('A', r, "T" + std::to_string(i)) +
                     text('B', r, "Sahiwal") + text('C', r, "female") + text('D', r, calf ? "calf" : "milking_cow") +
                     number('E', r, 43000 + i % 1500, 1) + number('F', r, calf ? 0 : i % 6) +
                     (calf ? text('G', r, "T" + std::to_string(i - 1)) : "") + number('H', r, 90000 + i) +
                     text('I', r, "From the old book") + "</row>";
    }
    return testing::xlsxOf(b);
  }();
  return bytes;
}

api::Request importRequest() {
  const std::string boundary = "bench-boundary";
  // The body is one multipart part named file. The boundary string must not occur inside the
  // workbook bytes.
  api::Request r = api::requestFromUrl(
      "POST", "/api/animals/import",
      "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"herd.xlsx\"\r\n\r\n" + herdXlsx() +
          "\r\n--" + boundary + "--\r\n");
  // The server needs the boundary in the content type to split the body into its parts.
  r.contentType = "multipart/form-data; boundary=" + boundary;
  return r;
}

// Each instance gets its own directory under the temp path with a random suffix. The constructor
// throws if the farm cannot be created, so a half-made farm is never used.
struct EmptyFarm {
  fs::path dir = fs::temp_directory_path() / ("velmora-bench-import-" + randomHex(4));
  std::unique_ptr<Core> core;
  EmptyFarm() {
    fs::create_directories(dir);
    CoreOptions o;
    o.dataDir = dir.string();
    o.workers = 1;
    core = std::make_unique<Core>(o);
    auto made = core->handle(api::requestFromUrl("POST", "/api/app/farm", R"({"name":"Bench","country":"PK"})"));
    if (made.status != 200) throw std::runtime_error("cannot make the bench farm");
  }
  ~EmptyFarm() {
    // The Core is released before the directory is deleted, so the database is closed before its
    // files are removed.
    core.reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir, ec);
  }
};

// Each iteration imports into a brand-new farm, so tags never clash with an earlier iteration.
// Building and tearing down the farm happens while timing is paused.
void BM_ImportAnimalsXlsx(benchmark::State& state) {
  const api::Request request = importRequest();
  for (auto _ : state) {
    state.PauseTiming();
    auto farm = std::make_unique<EmptyFarm>();
    state.ResumeTiming();
    const api::Response answer = farm->core->handle(request);
    state.PauseTiming();
    // This check runs while timing is paused. It needs status 200 and the exact count written by
    // herdXlsx.
    if (answer.status != 200 || answer.body.find("\"imported\":5000") == std::string::npos)
      state.SkipWithError(("import failed: " + answer.body.substr(0, 200)).c_str());
    farm.reset();
    state.ResumeTiming();
  }
  state.counters["file_KiB"] = static_cast<double>(herdXlsx().size()) / 1024.0;
}
// The iteration count is fixed at 3 because each iteration writes 5,000 animals into a fresh farm.
BENCHMARK(BM_ImportAnimalsXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadHerdXlsx(benchmark::State& state) {
  // Parsing the same bytes alone separates reading the workbook from the row checks and writes the
  // route also does.
  for (auto _ : state) benchmark::DoNotOptimize(sheet::read(herdXlsx()));
}
BENCHMARK(BM_ReadHerdXlsx)->Unit(benchmark::kMillisecond);

// The floor: the same 5,000 rows as plain inserts in one transaction, each
// animal with its purchase entry and the entry's two lines, as the import
// writes them.
void BM_ImportAnimalsPlainSql(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    EmptyFarm farm;
    // A second, plain connection is opened on the database of the EmptyFarm's Core, which stays
    // open during the inserts.
    sqlite3* db = bench::openPlain(farm.dir, SQLITE_OPEN_READWRITE);
    auto prepare = [&](const char* sql) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      return st;
    };
    // Only id and tag vary between rows. farm_id is the literal 'f', and every other column is a
    // constant.
    sqlite3_stmt* animal = prepare(
        "INSERT INTO animals (id, farm_id, tag_id, breed, sex, life_stage, dob, parity, notes, status, created_at) "
        "VALUES (?, 'f', ?, 'Sahiwal', 'female', 'milking_cow', '2020-01-01', 2, 'From the old book', 'active', "
        "'2025-12-13T00:00:00.000Z')");
    // ?1 serves as both the entry id and its idempotency_key, and voucher_no is i.
    sqlite3_stmt* entry = prepare(
        "INSERT INTO fin_entries (id, farm_id, voucher_no, entry_date, kind, memo, source_type, source_id, "
        "idempotency_key, reverses_entry_id, created_by, created_at) VALUES (?1, 'f', ?2, '2025-12-13', "
        "'animal_purchase', 'Bought animal', 'animal', ?3, ?1, NULL, 'u', '2025-12-13T00:00:00.000Z')");
    // The amount goes in twice: as doubles in ?6 and ?7, and as integers in ?8 and ?9.
    sqlite3_stmt* line = prepare(
        "INSERT INTO fin_lines (id, farm_id, entry_id, line_no, account_id, party_id, animal_id, debit, credit, "
        "quantity, unit, note, entry_date, entry_kind, debit_p, credit_p) VALUES (?1, 'f', ?2, ?3, ?4, NULL, ?5, ?6, "
        "?7, NULL, NULL, NULL, '2025-12-13', 'animal_purchase', ?8, ?9)");
    state.ResumeTiming();
    // BEGIN IMMEDIATE takes the write lock at the start. All 5,000 × 4 = 20,000 inserts (an
    // animal, an entry and two lines per animal) then commit together.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 1; i <= kAnimals; ++i) {
      const std::string id = "id-" + std::to_string(i), tag = "T" + std::to_string(i), e = "e-" + std::to_string(i);
      sqlite3_bind_text(animal, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(animal, 2, tag.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(animal);
      // Resetting lets the prepared statement run again. The next row's bindings overwrite the old
      // ones.
      sqlite3_reset(animal);
      sqlite3_bind_text(entry, 1, e.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(entry, 2, i);
      sqlite3_bind_text(entry, 3, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(entry);
      sqlite3_reset(entry);
      // For i = 1 this gives 90,001 × 100 = 9,000,100, and the double columns get 90001.0.
      const long long paise = (90000LL + i) * 100;
      for (int n = 1; n <= 2; ++n) {
        const std::string l = e + "-" + std::to_string(n);
        sqlite3_bind_text(line, 1, l.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 2, e.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(line, 3, n);
        sqlite3_bind_text(line, 4, n == 1 ? "livestock" : "cash", -1, SQLITE_STATIC);
        sqlite3_bind_text(line, 5, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(line, 6, n == 1 ? static_cast<double>(paise) / 100 : 0.0);
        sqlite3_bind_double(line, 7, n == 1 ? 0.0 : static_cast<double>(paise) / 100);
        sqlite3_bind_int64(line, 8, n == 1 ? paise : 0);
        sqlite3_bind_int64(line, 9, n == 1 ? 0 : paise);
        sqlite3_step(line);
        sqlite3_reset(line);
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Finalizing and closing are not timed, just as opening and preparing are not.
    state.PauseTiming();
    for (sqlite3_stmt* st : {animal, entry, line}) sqlite3_finalize(st);
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportAnimalsPlainSql)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
