#include "bench/large_farm.h"

#include <map>

#include "core/app/core.h"
#include "core/backup/backup_format.h"
#include "core/db/schema.h"
#include "tools/demo/demo_farm.h"

namespace velmora::bench {

namespace {

// 3,000 animals kept for a year: two milkings a day for the herd in milk and
// the health, feed and money records around them. Other tables the generator
// leaves empty get 1,000 rows.
const demo::DemoOptions kDemo{3'000, 10, 20'000, 1};
const std::map<std::string, int> kRows = {
    {"milk_records", 250'000},  {"milk_day_use", 365},      {"milk_deliveries", 730},
    {"health_events", 8'000},   {"breeding_events", 6'000}, {"vaccinations", 6'000},
    {"feed_moves", 6'000},      {"tmr_feedings", 2'200},    {"fin_entries", 20'000},
    {"fin_lines", 45'000},
};
constexpr int kOtherRows = 1'000;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// One INSERT … SELECT over a counter: the values follow each column's type,
// farm_id is the farm's own, ids sort after the core's own rows.
void fill(db::Sql& sql, const db::TableDecl& t, int rows, const std::string& farmId) {
  std::string names = "id", values = "printf('bench-%s-%08d', ?2, n)";
  for (const auto& c : t.columns) {
    names += ", " + quoted(c.name);
    if (c.name == "farm_id") values += ", ?3";
    else if (c.type == db::ColType::Integer) values += ", n % 1000";
    else if (c.type == db::ColType::Real) values += ", round((n % 997) * 1.37, 2)";
    else values += ", printf('%s %d', '" + c.name + "', n)";
  }
  sql.run("INSERT INTO " + quoted(t.name) + " (" + names +
              ") WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < ?1) SELECT " + values +
              " FROM seq",
          db::isFarmScoped(t) ? db::Params{static_cast<long long>(rows), t.name, farmId}
                              : db::Params{static_cast<long long>(rows), t.name});
}

}  // namespace

LargeFarm makeLargeFarm(const std::string& dataDir) {
  Core core(CoreOptions{dataDir});
  demo::makeDemoFarm(core, kDemo);
  LargeFarm out;
  core.database()->read([&](db::Sql& sql) {
    out.farmId = (*sql.one("SELECT farm_id FROM device_owner WHERE id = 'owner'"))["farm_id"].get<std::string>();
  });
  for (const auto& t : db::farmTables()) {
    if (backup::isLeftOut(t.name)) continue;
    core.database()->write([&](db::Sql& sql) {
      // What the generator wrote stays as it made it.
      if (sql.one("SELECT id FROM " + quoted(t.name) + " LIMIT 1")) return;
      const auto it = kRows.find(t.name);
      fill(sql, t, it == kRows.end() ? kOtherRows : it->second, out.farmId);
    });
  }
  core.database()->read([&](db::Sql& sql) {
    for (const auto& t : db::farmTables())
      if (!backup::isLeftOut(t.name))
        out.records += (*sql.one("SELECT COUNT(*) AS n FROM " + quoted(t.name)))["n"].get<std::int64_t>();
  });
  return out;
}

}  // namespace velmora::bench
