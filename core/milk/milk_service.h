#pragma once
// Milk recorded per animal and milking. Owns `milk_records`. A slot (animal,
// date, milking) holds one record; when rows that arrived by sync put two in
// one slot, the oldest by `created_at`, then `id`, is the slot's record and
// the others are never shown or counted.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/milk/milk_rows.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {

inline constexpr const char* kCannotRecordMilk = "You cannot record milk. Ask the farm owner.";
// Records in one page of the list.
inline constexpr int kMaxListed = 5000;
// The longest span the daily sums answer at once: a year and a day.
inline constexpr int kMaxSumDays = 366;

// One day's milk: litres in hundredths of a litre (exact over any number of
// records) and the animals that have a record that day.
struct DayTotal {
  std::string date;
  long long hundredths = 0;
  int animals = 0;
};

// Where a page of the list starts: after this record, in the list's order
// (newest date first, then by id).
struct ListedAfter {
  std::string date;
  std::string id;
};

struct SaveCount {
  int added = 0;
  int replaced = 0;
};

class MilkService {
 public:
  MilkService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // Saves every row or none (the caller's transaction rolls back on a
  // refusal). A later save for a slot replaces its litres and the test
  // results it carries; results it does not carry keep their stored value.
  SaveCount save(const api::Actor& actor, const std::vector<MilkRow>& rows);

  // The slots' records dated from `since` to `until` (inclusive), newest
  // date first, then by id: `pageSize` of them after `after`, and where
  // the next page starts when more follow.
  // They are written into `out` as an array; the answer is where the next
  // page starts, none when the list ends with this page.
  std::optional<ListedAfter> writeRecords(JsonOut& out, const std::string& farmId, const std::string& since,
                                          const std::optional<std::string>& until,
                                          const std::optional<ListedAfter>& after = std::nullopt,
                                          int pageSize = kMaxListed);

  // Every day from `since` to `until` (inclusive, at most kMaxSumDays days),
  // oldest first, with its slots' litres and animals; a day without records
  // is there with 0. However many records the days hold, the answer is one
  // row per day.
  std::vector<DayTotal> dailyTotals(const std::string& farmId, const std::string& since, const std::string& until);

  // Litres of the day's records in hundredths of a litre.
  long long producedHundredths(const std::string& farmId, const std::string& day);
  // Litres of the records dated from `from` to `to` (inclusive), in
  // hundredths of a litre: what the farm milked in a period, for the books'
  // cost per litre produced.
  long long producedHundredthsBetween(const std::string& farmId, const std::string& from, const std::string& to);
  // Over the recorded days after `afterDay`: the mean of each day's litres
  // per animal milked, and the mean of each day's mean fat; none without
  // records (or without fat tests).
  struct RecentYield {
    std::optional<double> litresPerHead, fatPct;
  };
  RecentYield recentYield(const std::string& farmId, const std::string& afterDay);

  // The day of an animal's first milk record, or none.
  std::optional<std::string> firstRecordDay(const std::string& farmId, const std::string& animalId);

 private:
  struct Columns {
    bool fat = false, protein = false, scc = false, recordedAt = false;
  };
  void requireAnimalsOnFarm(const std::string& farmId, const std::vector<MilkRow>& rows);
  // Step of replays: rows whose id already names a record of this farm and
  // slot are dropped; an id used elsewhere is 409 id_conflict.
  std::vector<const MilkRow*> dropReplays(const std::string& farmId, const std::vector<const MilkRow*>& rows);
  // Writes each row into its slot; answers the rows whose insert found the
  // slot taken in the meantime.
  std::vector<const MilkRow*> writeSlots(const api::Actor& actor, const std::vector<const MilkRow*>& rows,
                                         const Columns& cols, SaveCount& count);
  // Each slot's record (oldest row) of the rows' animals and dates, by slot key.
  std::unordered_map<std::string, json> slotRecords(const std::string& farmId, const std::vector<const MilkRow*>& rows);

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// Parameter text for `json_each`: a JSON array of the values.
std::string jsonList(const json& values);

}  // namespace velmora::milk
