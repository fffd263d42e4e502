/*
 * Saves milk rows into slots and reads them back as pages, daily totals and yield averages. A save
 * checks access, the rows, clock drift and that the animals are on the farm, all before writing
 * anything. It then drops replayed ids and looks up each slot's current record. Each row either
 * updates that record in place or is inserted under a guard against a concurrent fill, and
 * leftover rows get one more try. Lists and yield use kSlotWinner so only each slot's chosen
 * record shows, while hundredths come from milk_day_totals.
 */
#include "core/milk/milk_service.h"

#include <unordered_set>

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/herd/animal_service.h"
#include "core/milk/milk_rules.h"
#include "core/util/dates.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"

namespace velmora::milk {

namespace {

// One day in milliseconds: a recorded time up to a day past now is accepted as clock drift.
constexpr Millis kDay = 86400000;

db::Value orNull(const std::optional<double>& v) { return v ? db::Value(*v) : db::Value(); }
db::Value orNull(const std::optional<long long>& v) { return v ? db::Value(*v) : db::Value(); }

// A stored value against the value it would become; NULL only equals NULL.
bool sameValue(const json& stored, const db::Value& next) {
  const auto& v = next.get();
  if (std::holds_alternative<std::monostate>(v)) return stored.is_null();
  if (auto* t = std::get_if<std::string>(&v)) return stored.is_string() && stored.get<std::string>() == *t;
  if (!stored.is_number()) return false;
  // The stored number goes through storeRound before it is compared with the new double, which is
  // taken as is.
  if (auto* d = std::get_if<double>(&v)) return fields::storeRound(stored.get<double>()) == *d;
  // Integers are compared as doubles, and a number against a string is always unequal, which only
  // costs an extra UPDATE.
  if (auto* i = std::get_if<std::int64_t>(&v)) return stored.get<double>() == static_cast<double>(*i);
  return false;
}

// What an optional column becomes: the row's value when the column is
// written and the row has one, else what is stored.
db::Value keepOr(bool write, const db::Value& rowValue, const json& stored) {
  // A row with no value for the column never clears it: the stored value is kept, for example a
  // stored fat of 4.1 when the new row carries no fat.
  if (write && !std::holds_alternative<std::monostate>(rowValue.get())) return rowValue;
  if (stored.is_null()) return db::Value();
  // Integer JSON is rebuilt as an integer value and other numbers as doubles, so the later
  // sameValue check takes the same path as the stored value.
  if (stored.is_number_integer()) return db::Value(stored.get<long long>());
  if (stored.is_number()) return db::Value(stored.get<double>());
  return db::Value(stored.get<std::string>());
}

}  // namespace

std::string jsonList(const json& values) { return values.dump(); }

SaveCount MilkService::save(const api::Actor& actor, const std::vector<MilkRow>& rows) {
  api::requireAccess(actor, api::Area::Milk, api::Level::Record, kCannotRecordMilk);
  const Millis now = clock_.nowMillis();
  checkMilkRows(rows, now);
  for (const auto& r : rows)
    if (r.recordedAt && *fields::parseMoment(*r.recordedAt) > now + kDay)
      throw api::apiError(400, "clock_ahead", "The recorded time is in the future. Check the phone clock.");
  requireAnimalsOnFarm(actor.farmId, rows);

  // Notes which optional columns any row of the batch carries.
  Columns cols;
  for (const auto& r : rows) {
    cols.fat = cols.fat || r.fatPct;
    cols.protein = cols.protein || r.proteinPct;
    cols.scc = cols.scc || r.scc;
    cols.recordedAt = cols.recordedAt || r.recordedAt;
  }
  SaveCount count;
  // Pointers into `rows`, which must outlive the passes below.
  std::vector<const MilkRow*> left;
  for (const auto& r : rows) left.push_back(&r);
  // A second pass covers rows whose slot was filled between the lookup and
  // the insert (a sync writing on a Farm Server); a third is not tried.
  for (int pass = 0; pass < 2 && !left.empty(); ++pass)
    left = writeSlots(actor, dropReplays(actor.farmId, left), cols, count);
  // Rows still left after two passes refuse the whole save.
  if (!left.empty())
    throw api::apiError(409, "conflict", "This milking was just recorded by someone else. Try again.");
  return count;
}

void MilkService::requireAnimalsOnFarm(const std::string& farmId, const std::vector<MilkRow>& rows) {
  // A set, so an animal listed in several rows is counted once against countOnFarm's answer.
  std::unordered_set<std::string> wanted;
  for (const auto& r : rows) wanted.insert(r.animalId);
  if (herd::countOnFarm(sql_, farmId, std::vector<std::string>(wanted.begin(), wanted.end())) != wanted.size())
    throw api::invalidRequest("An animal is not on your farm.");
}

std::vector<const MilkRow*> MilkService::dropReplays(const std::string& farmId, const std::vector<const MilkRow*>& rows) {
  json ids = json::array();
  for (const MilkRow* r : rows)
    if (r->id) ids.push_back(*r->id);
  // Without any ids there is nothing to replay and no query is made.
  if (ids.empty()) return rows;
  std::unordered_map<std::string, std::string> slotOfId;  // id -> farm and slot
  // The ids are looked up across every farm, so an id stored under another farm also ends in
  // id_conflict. A NULL session is read as morning, as slotKey sees it everywhere else.
  for (const json& rec : sql_.all("SELECT id, farm_id, animal_id, date, COALESCE(session, 'morning') AS session "
                                  "FROM milk_records WHERE id IN (SELECT value FROM json_each(?))",
                                  {jsonList(ids)}))
    slotOfId[rec["id"]] = rec["farm_id"].get<std::string>() + '|' +
                          slotKey(rec["animal_id"], rec["date"], rec["session"]);
  std::vector<const MilkRow*> out;
  for (const MilkRow* r : rows) {
    // For example, a row with id X for (cow A, 2025-12-01, morning) whose record is already there
    // for this farm is dropped: it is neither written nor counted.
    auto it = r->id ? slotOfId.find(*r->id) : slotOfId.end();
    if (it == slotOfId.end()) {
      out.push_back(r);
    } else if (it->second != farmId + '|' + slotKey(r->animalId, r->date, r->session)) {
      throw api::apiError(409, "id_conflict", "This record id is already used.");
    }
  }
  return out;
}

std::unordered_map<std::string, json> MilkService::slotRecords(const std::string& farmId,
                                                               const std::vector<const MilkRow*>& rows) {
  std::unordered_set<std::string> seen;
  json pairs = json::array();
  for (const MilkRow* r : rows)
    if (seen.insert(r->animalId + '|' + r->date).second) pairs.push_back(json::array({r->animalId, r->date}));
  std::unordered_map<std::string, json> bySlot;
  const json found = sql_.all(
      "SELECT r.id, r.animal_id, r.date, COALESCE(r.session, 'morning') AS session, r.volume_liters, r.fat_pct, "
      "r.protein_pct, r.scc, r.recorded_at, r.created_at FROM json_each(?) j CROSS JOIN milk_records r "
      "ON r.animal_id = json_extract(j.value, '$[0]') AND r.date = json_extract(j.value, '$[1]') "
      "WHERE +r.farm_id = ?",  // + : find each slot by animal and day, not the farm's whole day
      {jsonList(pairs), farmId});
  for (const json& rec : found) {
    const std::string key = slotKey(rec["animal_id"], rec["date"], rec["session"]);
    auto it = bySlot.find(key);
    // When sync left several records in one slot, isOlderRow keeps the oldest as that slot's
    // record.
    if (it == bySlot.end() || isOlderRow(rec, it->second)) bySlot[key] = rec;
  }
  return bySlot;
}

std::vector<const MilkRow*> MilkService::writeSlots(const api::Actor& actor, const std::vector<const MilkRow*>& rows,
                                                    const Columns& cols, SaveCount& count) {
  // An empty list makes no query and leaves nothing taken.
  if (rows.empty()) return {};
  const auto bySlot = slotRecords(actor.farmId, rows);
  // One timestamp serves every update and insert of this pass.
  const std::string now = isoMoment(clock_.nowMillis());
  std::vector<const MilkRow*> taken;
  for (const MilkRow* r : rows) {
    auto it = bySlot.find(slotKey(r->animalId, r->date, r->session));
    if (it != bySlot.end()) {
      const json& rec = it->second;
      const db::Value litres(r->litres);
      const db::Value fat = keepOr(cols.fat, orNull(r->fatPct), rec["fat_pct"]);
      const db::Value protein = keepOr(cols.protein, orNull(r->proteinPct), rec["protein_pct"]);
      const db::Value scc = keepOr(cols.scc, orNull(r->scc), rec["scc"]);
      const db::Value at = keepOr(cols.recordedAt, db::Value(r->recordedAt), rec["recorded_at"]);
      // When nothing would change, no UPDATE runs and updated_at stays as it is. The row is still
      // counted as replaced.
      const bool same = sameValue(rec["volume_liters"], litres) && sameValue(rec["fat_pct"], fat) &&
                        sameValue(rec["protein_pct"], protein) && sameValue(rec["scc"], scc) &&
                        sameValue(rec["recorded_at"], at);
      if (!same)
        sql_.run("UPDATE milk_records SET volume_liters = ?, fat_pct = ?, protein_pct = ?, scc = ?, recorded_at = ?, "
                 "updated_at = ? WHERE id = ?",
                 {litres, fat, protein, scc, at, now, rec["id"].get<std::string>()});
      ++count.replaced;
      continue;
    }
    // The insert itself makes sure the slot is still empty.
    const int added = sql_.run(
        "INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, fat_pct, protein_pct, scc, "
        "created_by, created_at, recorded_at) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS "
        "(SELECT 1 FROM milk_records WHERE animal_id = ? AND date = ? AND COALESCE(session, 'morning') = ? "
        "AND +farm_id = ?)",
        {r->id ? *r->id : ids_.newId(), actor.farmId, r->animalId, r->date, r->session, r->litres,
         orNull(r->fatPct), orNull(r->proteinPct), orNull(r->scc), actor.userId, now, db::Value(r->recordedAt),
         r->animalId, r->date, r->session, actor.farmId});
    // No row inserted means the slot was filled after the lookup, so the row goes back for the
    // next pass.
    if (added == 1) ++count.added;
    else taken.push_back(r);
  }
  return taken;
}

std::optional<ListedAfter> MilkService::writeRecords(JsonOut& out, const std::string& farmId, const std::string& since,
                                                     const std::optional<std::string>& until,
                                                     const std::optional<ListedAfter>& after, int pageSize) {
  // With no `until`, the list runs to the last possible date.
  db::Params params{farmId, since, until.value_or("9999-12-31")};
  std::string afterTerm;
  if (after) {
    // Keyset paging that matches the ORDER BY (date descending, then id ascending). After
    // {2025-12-10, "m"}, the next rows are those dated earlier, or dated 2025-12-10 with an id
    // after "m".
    afterTerm = "(r.date < ? OR (r.date = ? AND r.id > ?)) AND ";
    params.insert(params.end(), {after->date, after->date, after->id});
  }
  // One row past the page says whether another page follows.
  params.emplace_back(pageSize + 1);
  int written = 0;
  bool more = false;
  ListedAfter last;
  out.startArray();
  sql_.each("SELECT r.id, r.animal_id, r.date, r.session, r.volume_liters, r.fat_pct, r.protein_pct, r.scc "
            "FROM milk_records r WHERE r.farm_id = ? AND r.date >= ? AND r.date <= ? AND " +
                afterTerm + kSlotWinner + " ORDER BY r.date DESC, r.id LIMIT ?",
            params, [&](const db::Row& r) {
              // The extra row past the page only sets `more`; it is not written.
              if (written == pageSize) {
                more = true;
                return;
              }
              db::writeRow(out, r);
              // Columns 2 and 0 are date and id, in the SELECT's order.
              last = ListedAfter{std::string(r.text(2)), std::string(r.text(0))};
              ++written;
            });
  out.endArray();
  // A page that ends the list answers none, even when it holds exactly pageSize records.
  if (!more) return std::nullopt;
  return last;
}

std::vector<DayTotal> MilkService::dailyTotals(const std::string& farmId, const std::string& since,
                                              const std::string& until) {
  std::vector<DayTotal> days;
  std::unordered_map<std::string, std::size_t> at;
  // Every day of the span is laid out first with zeros, so days without records stay in the
  // answer. A `since` later than `until` gives an empty list.
  for (std::string d = since; d <= until; d = addDays(d, 1)) {
    at[d] = days.size();
    days.push_back({d, 0, 0});
  }
  // The day totals hold what the records that count add up to, each in
  // whole hundredths, so a day here and the day's balance always agree.
  const json sums = sql_.all("SELECT day AS date, hundredths AS h, animals FROM milk_day_totals "
                             "WHERE farm_id = ? AND day >= ? AND day <= ?",
                             {farmId, since, until});
  // A stored date that is not a calendar day (a row from elsewhere) sorts
  // inside the span as text but names none of its days: it is left out.
  for (const json& s : sums) {
    if (!s["date"].is_string()) continue;
    auto day = at.find(s["date"].get<std::string>());
    if (day == at.end()) continue;
    // A NULL sum reads as 0.
    days[day->second].hundredths = s["h"].is_number() ? s["h"].get<long long>() : 0;
    days[day->second].animals = s["animals"].get<int>();
  }
  return days;
}

long long MilkService::producedHundredths(const std::string& farmId, const std::string& day) {
  return producedHundredthsBetween(farmId, day, day);
}

long long MilkService::producedHundredthsBetween(const std::string& farmId, const std::string& from,
                                                 const std::string& to) {
  // Each record was taken in whole hundredths before adding (ROUND halves
  // away from zero; litres are never negative), so the sum is exact.
  auto sum = sql_.one("SELECT SUM(hundredths) AS h FROM milk_day_totals WHERE farm_id = ? AND day >= ? AND day <= ?",
                      {farmId, from, to});
  // SUM over no rows is NULL, which is answered as 0.
  return sum && (*sum)["h"].is_number() ? (*sum)["h"].get<long long>() : 0;
}

MilkService::RecentYield MilkService::recentYield(const std::string& farmId, const std::string& afterDay) {
  const json days = sql_.all(std::string("SELECT r.date, SUM(r.volume_liters) AS litres, COUNT(DISTINCT r.animal_id) AS "
                                         "animals, AVG(r.fat_pct) AS fat FROM milk_records r WHERE r.farm_id = ? AND "
                                         "r.date > ? AND ") +
                                 kSlotWinner + " GROUP BY r.date",
                             {farmId, afterDay});
  RecentYield y;
  double perHead = 0, fat = 0;
  int withMilk = 0, withFat = 0;
  // Days weigh equally. Day one with 20 L from 2 cows gives 10 and day two with 30 L from 1 cow
  // gives 30, so litresPerHead is 20.
  for (const json& d : days) {
    if (d["animals"].get<long long>() > 0 && d["litres"].is_number()) {
      perHead += d["litres"].get<double>() / d["animals"].get<double>();
      ++withMilk;
    }
    // AVG skips NULL fat, and a day with no fat test at all is left out of the fat mean.
    if (d["fat"].is_number()) {
      fat += d["fat"].get<double>();
      ++withFat;
    }
  }
  if (withMilk > 0) y.litresPerHead = perHead / withMilk;
  if (withFat > 0) y.fatPct = fat / withFat;
  return y;
}

}  // namespace velmora::milk

namespace velmora::milk {

std::optional<std::string> MilkService::firstRecordDay(const std::string& farmId, const std::string& animalId) {
  // MIN runs over all of the animal's records, not only slot winners. With no records it is NULL,
  // which is answered as none.
  auto row = sql_.one("SELECT MIN(date) AS day FROM milk_records WHERE farm_id = ? AND animal_id = ?", {farmId, animalId});
  if (!row || !(*row)["day"].is_string()) return std::nullopt;
  return (*row)["day"].get<std::string>();
}

}  // namespace velmora::milk
