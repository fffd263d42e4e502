// GET /api/feed-store on a farm with five years of daily movements of 20
// feeds (a purchase every tenth day, a feed-out every other day), beside
// the plain SQL of the rows the read takes. The movements are written
// straight into the store's tables in one transaction, so setting up stays
// quick; the read takes only those tables and the farm's feed rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/bench_support.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "core/feed/feed_library.h"
#include "core/util/dates.h"
#include "core/util/ids.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// 20 feeds over 1,825 days give 36,500 movement rows, one per feed per day.
constexpr int kFeeds = 20;
constexpr int kDays = 5 * 365;

// n = 1 gives an id ending -000000000001; ids stay unique because n only climbs.
std::string idOf(long long n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-b000-%012lld", n);
  return buf;
}

// Returns the number of movements written; stock rows take ids built from farm and feed, not from
// n, so n counts movements alone.
long long fill(db::Sql& sql, const std::string& farmId) {
  long long n = 0;
  for (int f = 0; f < kFeeds; ++f) {
    // The first 20 library feeds by index, so the library must hold at least 20.
    const std::string key = feed::library()[static_cast<std::size_t>(f)].key;
    double kg = 0;
    for (int d = 0; d < kDays; ++d) {
      const std::string day = addDays("2021-01-01", d);
      // Days 0, 10 … 1820 (183 days) are 1,000 kg purchases and the rest 50 kg feed-outs, so each
      // feed ends at 183,000 − 82,100 = 100,900 kg.
      const bool buy = d % 10 == 0;
      const double moved = buy ? 1000 : -50;
      kg += moved;
      // Amount is 60 a kg, so a purchase costs 60,000 and a feed-out −3,000; bag size and payment
      // are set only on purchases, the group label only on feed-outs, null otherwise.
      sql.run("INSERT INTO feed_moves (id, farm_id, feed_key, move_date, kind, kg, amount, qty_typed, unit_typed, "
              "bag_kg, paid, group_label, note, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "'bench', ?)",
              {idOf(++n), farmId, key, day, buy ? "purchase" : "feed_out", moved, moved * 60, buy ? 20.0 : 50.0,
               buy ? "bag" : "kg", buy ? std::optional<double>(50) : std::nullopt,
               buy ? std::optional<std::string>("cash") : std::nullopt,
               buy ? std::optional<std::string>() : std::optional<std::string>("High milkers"), "bench",
               day + "T06:00:00.000Z"});
    }
    // One stock row per feed, keyed by the lower-cased farm id and the feed key, holding the
    // running kg and its value at 60 a kg.
    sql.run("INSERT INTO feed_stock (id, farm_id, feed_key, kg, stock_value, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
            {toLower(farmId) + ":" + key, farmId, key, kg, kg * 60, "2025-12-13T00:00:00.000Z"});
  }
  return n;
}

struct StoreFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  std::string farmId;
  long long moves = 0;
  sqlite3* plain = nullptr;

  StoreFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-feed-store-" + randomHex(4));
    fs::create_directories(dir);
    CoreOptions o;
    o.dataDir = dir.string();
    core = std::make_unique<Core>(o);
    auto made = core->handle(api::requestFromUrl("POST", "/api/app/farm", R"({"name":"Bench","country":"PK"})"));
    if (made.status != 200) throw std::runtime_error("cannot make the bench farm");
    farmId = json::parse(made.body)["farmId"].get<std::string>();
    // The feed store section is switched on before anything reads it.
    auto on = core->handle(api::requestFromUrl("PUT", "/api/farm/sections", R"({"feed_store":true})"));
    if (on.status != 200) throw std::runtime_error("cannot turn the feed store on");
    // moves keeps the row count for the route benchmark's counter.
    core->database()->write([&](db::Sql& sql) { moves = fill(sql, farmId); });
    plain = bench::openPlain(dir);
  }
  ~StoreFarm() {
    sqlite3_close(plain);
    core.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

StoreFarm& storeFarm() {
  static StoreFarm farm;
  return farm;
}

// The rows the read takes: the stock, the farm's feed rows and the newest
// 100 movements. ?1 is the farm.
const std::vector<const char*> kStoreSql = {
    "SELECT feed_key, kg, stock_value FROM feed_stock WHERE farm_id = ?1 ORDER BY feed_key",
    "SELECT feed_key, custom, price_per_kg, dm, overrides, hidden FROM ration_feeds WHERE farm_id = ?1 ORDER BY feed_key",
    "SELECT * FROM feed_moves WHERE farm_id = ?1 ORDER BY move_date DESC, created_at DESC, id LIMIT 100",
};

void BM_FeedStoreRoute(benchmark::State& state) {
  StoreFarm& f = storeFarm();
  const auto request = api::requestFromUrl("GET", "/api/feed-store");
  // Checked once before timing, so a refusal stops the run rather than timing an error answer.
  if (f.core->handle(request).status != 200) throw std::runtime_error("the feed store refused");
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
  state.counters["moves"] = static_cast<double>(f.moves);
}
BENCHMARK(BM_FeedStoreRoute)->Unit(benchmark::kMillisecond);

// The three reads are prepared once with only the farm bound; each iteration reads every row, the
// third stopping at its LIMIT of 100.
void BM_FeedStorePlainSql(benchmark::State& state) {
  StoreFarm& f = storeFarm();
  std::vector<sqlite3_stmt*> statements;
  for (const char* sql : kStoreSql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.plain, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sql);
    sqlite3_bind_text(st, 1, f.farmId.c_str(), -1, SQLITE_TRANSIENT);
    statements.push_back(st);
  }
  for (auto _ : state)
    for (sqlite3_stmt* st : statements) benchmark::DoNotOptimize(bench::readAll(st));
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
}
BENCHMARK(BM_FeedStorePlainSql)->Unit(benchmark::kMillisecond);

}  // namespace
