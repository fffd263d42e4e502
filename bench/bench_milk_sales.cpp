// GET /api/milk/sales for one buyer with five years of two deliveries a
// day (and a monthly slip with two lines), beside the plain SQL that reads
// the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "bench/bench_support.h"
#include "core/api/actor.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "core/milk/deliveries.h"
#include "core/milk/payment_slips.h"
#include "core/milk/rate_cards.h"
#include "core/util/dates.h"
#include "core/util/tz.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Five years of 365 days, so 1,825 days with leap days ignored.
constexpr int kDays = 5 * 365;

// Built once by salesFarm: one farm, one buyer party, and deliveries on every day from from to
// today.
struct SalesFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  std::string farmId, buyer, today, from;
  sqlite3* plain = nullptr;

  SalesFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-sales-" + randomHex(4));
    fs::create_directories(dir);
    core = std::make_unique<Core>(CoreOptions{dir.string()});
    // The farm id and the buyer party id are taken from the JSON answers of the two create routes.
    farmId = json::parse(core->handle(api::requestFromUrl("POST", "/api/app/farm", R"({"name":"Bench","country":"PK"})")).body)["farmId"];
    buyer = json::parse(core->handle(api::requestFromUrl("POST", "/api/finance/parties", R"({"kind":"buyer","name":"Nestle"})")).body)["party"]["id"];
    core->database()->read([&](db::Sql& sql) {
      auto farm = *sql.one("SELECT timezone FROM farms LIMIT 1");
      today = farmDate(farm["timezone"].is_string() ? farm["timezone"].get<std::string>() : "", core->clock().nowMillis());
    });
    // With kDays = 1825, from is today − 1824, so day offsets d = 0 to 1824 end on today.
    from = addDays(today, -(kDays - 1));
    // Written through the services a year per transaction, so each row
    // and its entry are what the screen makes, without a request each.
    const api::Actor owner = api::ownerActor("bench", farmId);
    // One write transaction per year, each covering d from year × 365 up to (year + 1) × 365 − 1.
    for (int year = 0; year < 5; ++year)
      core->database()->write([&](db::Sql& sql) {
        // The rate card is saved only in the first transaction and takes effect from the first
        // day, so every delivery written after it falls on or after the card's start.
        if (year == 0) {
          milk::CardInput card;
          card.partyId = buyer;
          card.effectiveFrom = from;
          card.basis = "ts";
          card.cycle = "weekly";
          card.baseRate = 200;
          milk::RateCards(sql, core->clock(), randomIds()).save(farmId, "bench", card);
        }
        milk::Deliveries deliveries(sql, core->clock(), randomIds());
        milk::PaymentSlips slips(sql, core->clock(), randomIds());
        for (int d = year * 365; d < (year + 1) * 365; ++d) {
          const std::string day = addDays(from, d);
          for (const char* shift : {"morning", "evening"}) {
            // The values vary with d so rows differ. 40 + d % 9 runs from 40 to 48, 4.0 + (d % 5)
            // / 10 runs from 4.0 to 4.4, and every eleventh day (d % 11 == 0) sets 1.5. uuidV4
            // gives each delivery its own key.
            milk::DeliveryInput in{uuidV4(), buyer, day, shift, 40.0 + d % 9, 4.0 + (d % 5) / 10.0, 8.5, std::nullopt,
                                   d % 11 == 0 ? std::optional(1.5) : std::nullopt, std::nullopt, std::nullopt};
            deliveries.record(owner, in);
          }
          // A slip on every thirtieth day covers the 30 days from d − 29 to d. d = 29, 59, … up to
          // 1799 gives 60 slips.
          if (d % 30 == 29) {
            milk::SlipInput s;
            s.key = uuidV4();
            s.partyId = buyer;
            s.periodFrom = addDays(from, d - 29);
            s.periodTo = day;
            s.slipDate = day;
            s.buyerAmount = 500000;
            s.received = 490000;
            s.receivedInto = "bank";
            // Two lines per slip, of 2000 and 3000.
            s.lines = {{"quality_bonus", "", std::nullopt, std::nullopt, 2000}, {"transport", "", std::nullopt, std::nullopt, 3000}};
            slips.record(owner, s);
          }
        }
      });
    // The plain connection is opened only after all five years are written.
    plain = bench::openPlain(dir);
  }
  // The plain connection closes before the Core is released and the directory is removed.
  ~SalesFarm() {
    sqlite3_close(plain);
    core.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

SalesFarm& salesFarm() {
  static SalesFarm farm;
  return farm;
}


// The window from from to today covers every delivery and slip written.
void BM_MilkSalesFiveYearsRoute(benchmark::State& state) {
  SalesFarm& f = salesFarm();
  const auto request = api::requestFromUrl("GET", "/api/milk/sales?from=" + f.from + "&to=" + f.today);
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto answer = f.core->handle(request);
    if (answer.status != 200) state.SkipWithError(answer.body.c_str());
    benchmark::DoNotOptimize(answer.body.size());
    // rows holds the size in bytes of the last answer's body, which the bytes counter reports.
    rows = answer.body.size();
  }
  state.counters["bytes"] = static_cast<double>(rows);
}
BENCHMARK(BM_MilkSalesFiveYearsRoute)->Unit(benchmark::kMillisecond);

// The same five reads in plain SQL, every row and column read.
void BM_MilkSalesFiveYearsPlainSql(benchmark::State& state) {
  SalesFarm& f = salesFarm();
  // ?1 is the farm, ?2 is from and ?3 is today. The statement slips are those whose period
  // overlaps the window.
  const char* queries[] = {
      "SELECT id, name, phone FROM fin_parties WHERE farm_id = ?1 AND kind = 'buyer' AND is_active = 1 ORDER BY lower(name), id",
      "SELECT id, party_id, effective_from, basis, base_rate, standard_ts, standard_fat, standard_snf, fat_rate, snf_rate, "
      "cycle, note FROM milk_buyer_terms WHERE farm_id = ?1 ORDER BY party_id, effective_from DESC, id",
      "SELECT id, party_id, day, shift, litres, fat, snf, lr, ts, rejected_l, reject_reason, rate, amount, "
      "undone_at IS NOT NULL, entry_id FROM milk_deliveries WHERE farm_id = ?1 AND day >= ?2 AND day <= ?3 "
      "ORDER BY day DESC, created_at DESC, id",
      "SELECT id, party_id, period_from, period_to, slip_ref, slip_date, buyer_litres, buyer_amount, our_litres, our_amount, "
      "received, received_into, note, undone_at IS NOT NULL, entry_id FROM milk_statements WHERE farm_id = ?1 "
      "AND period_from <= ?3 AND period_to >= ?2 ORDER BY period_from DESC, created_at DESC, id",
      "SELECT statement_id, line_no, kind, type, label, relates_from, relates_to, amount FROM milk_statement_lines "
      "WHERE farm_id = ?1 AND statement_id IN (SELECT id FROM milk_statements WHERE farm_id = ?1 AND period_from <= ?3 "
      "AND period_to >= ?2) ORDER BY statement_id, line_no",
  };
  std::vector<sqlite3_stmt*> sts;
  for (const char* q : queries) {
    sqlite3_stmt* st = nullptr;
    // A statement that fails to prepare throws with SQLite's message instead of being timed.
    if (sqlite3_prepare_v2(f.plain, q, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(f.plain));
    sqlite3_bind_text(st, 1, f.farmId.c_str(), -1, SQLITE_STATIC);
    // The first two statements use only ?1. The other three have a highest index of 3 and get the
    // date range.
    if (sqlite3_bind_parameter_count(st) >= 3) {
      sqlite3_bind_text(st, 2, f.from.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, f.today.c_str(), -1, SQLITE_STATIC);
    }
    sts.push_back(st);
  }
  // Each iteration runs all five statements in order, reading every row.
  for (auto _ : state)
    for (sqlite3_stmt* st : sts) benchmark::DoNotOptimize(bench::readAll(st));
  for (sqlite3_stmt* st : sts) sqlite3_finalize(st);
}
BENCHMARK(BM_MilkSalesFiveYearsPlainSql)->Unit(benchmark::kMillisecond);

}  // namespace
