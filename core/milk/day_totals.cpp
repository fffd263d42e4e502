// The milk day totals: per farm and day, the hundredths of a litre of the
// records that count and how many animals gave them, as a fresh sum over
// the records with the slot rule (kSlotWinner) would give.
#include "core/milk/day_totals.h"

#include "core/milk/milk_rules.h"

namespace velmora::milk {

using db::TotalsSet;

namespace {

std::string hundredthsOf(const std::string& r) {
  return "COALESCE(CAST(ROUND(" + r + ".volume_liters * 100) AS INTEGER), 0)";
}

// Row `a` shares row `b`'s slot, by the same test as kSlotWinner.
std::string sameSlot(const std::string& a, const std::string& b) {
  return a + ".animal_id = " + b + ".animal_id AND " + a + ".date = " + b + ".date AND COALESCE(" + a +
         ".session, 'morning') = COALESCE(" + b + ".session, 'morning') AND +" + a + ".farm_id = " + b + ".farm_id";
}

std::string olderThan(const std::string& a, const std::string& b) {
  return "(" + a + ".created_at < " + b + ".created_at OR (" + a + ".created_at = " + b + ".created_at AND " + a +
         ".id < " + b + ".id))";
}

// The records a change is worked out over: the table as it stands, less
// the row with id `without` (when given), plus row `with` (OLD, when given).
struct Rows {
  std::string without, with;
};

// What row `r`'s slot adds to its day, over `rows`: the hundredths of the
// slot's rows that no older row of the slot beats. A row without an animal
// shares no slot and always counts.
std::string slotSum(const std::string& r, const Rows& rows) {
  const std::string cols = "id, animal_id, date, session, farm_id, created_at, volume_liters";
  std::string members = "SELECT " + cols + " FROM milk_records o WHERE (o.id = " + r + ".id OR " + sameSlot("o", r) +
                        ")" + (rows.without.empty() ? "" : " AND o.id IS NOT " + rows.without);
  if (!rows.with.empty()) {
    std::string w;
    for (const char* c : {"id", "animal_id", "date", "session", "farm_id", "created_at", "volume_liters"})
      w += (w.empty() ? "" : ", ") + rows.with + "." + c;
    members += " UNION ALL SELECT " + w;
  }
  std::string beaten = "EXISTS (SELECT 1 FROM milk_records p WHERE " + sameSlot("p", "w") + " AND " + olderThan("p", "w") +
                       (rows.without.empty() ? "" : " AND p.id IS NOT " + rows.without) + ")";
  if (!rows.with.empty())
    beaten += " OR COALESCE(" + sameSlot(rows.with, "w") + " AND " + olderThan(rows.with, "w") + ", 0)";
  return "(SELECT COALESCE(SUM(" + hundredthsOf("w") + "), 0) FROM (" + members + ") w WHERE NOT (" + beaten + "))";
}

// 1 when row `r`'s animal has a record on r's day among `rows`. The farm
// is kept out of the search (unary +), so it looks up the animal's day
// rather than every record of the farm's day.
std::string animalThere(const std::string& r, const Rows& rows) {
  if (!rows.with.empty()) return "(" + r + ".animal_id IS NOT NULL)";
  return "(" + r + ".animal_id IS NOT NULL AND EXISTS (SELECT 1 FROM milk_records o WHERE o.animal_id = " + r +
         ".animal_id AND o.date = " + r + ".date AND +o.farm_id = " + r + ".farm_id" +
         (rows.without.empty() ? "" : " AND o.id IS NOT " + rows.without) + "))";
}

// Row `r`'s day moves from what it was over `before` to what it is over `after`.
std::string dayChange(const std::string& r, const Rows& before, const Rows& after) {
  return "INSERT INTO milk_day_totals (farm_id, day, hundredths, animals) SELECT " + r + ".farm_id, " + r + ".date, " +
         slotSum(r, after) + " - " + slotSum(r, before) + ", " + animalThere(r, after) + " - " +
         animalThere(r, before) +
         " WHERE 1 ON CONFLICT (farm_id, day) DO UPDATE SET hundredths = hundredths + excluded.hundredths, "
         "animals = animals + excluded.animals;";
}

// Whether row `r` shares its slot with another row: the common save fills
// an empty slot, and then its own litres are the whole change.
std::string slotShared(const std::string& r) {
  return "EXISTS (SELECT 1 FROM milk_records o WHERE " + sameSlot("o", r) + " AND o.id <> " + r + ".id)";
}

std::string aloneInSlot(const std::string& r) {
  return "INSERT INTO milk_day_totals (farm_id, day, hundredths, animals) VALUES (" + r + ".farm_id, " + r + ".date, " +
         hundredthsOf(r) + ", " + animalThere(r, {"", r}) + " - " + animalThere(r, {r + ".id", ""}) +
         ") ON CONFLICT (farm_id, day) DO UPDATE SET hundredths = hundredths + excluded.hundredths, "
         "animals = animals + excluded.animals;";
}

}  // namespace

TotalsSet dayTotals() {
  return {
      "milk3",
      {"milk_day_totals"},
      {"CREATE TABLE IF NOT EXISTS milk_day_totals (farm_id TEXT, day TEXT, hundredths INTEGER NOT NULL, "
       "animals INTEGER NOT NULL, PRIMARY KEY (farm_id, day))"},
      {
          {"totals__milk_day_totals_insert_alone",
           "AFTER INSERT ON milk_records WHEN NOT " + slotShared("NEW") + " BEGIN " + aloneInSlot("NEW") + " END"},
          {"totals__milk_day_totals_insert_shared", "AFTER INSERT ON milk_records WHEN " + slotShared("NEW") +
                                                        " BEGIN " + dayChange("NEW", {"NEW.id", ""}, {"", ""}) +
                                                        " END"},
          {"totals__milk_day_totals_delete",
           "AFTER DELETE ON milk_records BEGIN " + dayChange("OLD", {"", "OLD"}, {"", ""}) + " END"},
          // The old row leaves its day, then the new row comes to its own.
          {"totals__milk_day_totals_update", "AFTER UPDATE ON milk_records BEGIN " +
                                              dayChange("OLD", {"NEW.id", "OLD"}, {"NEW.id", ""}) +
                                              dayChange("NEW", {"NEW.id", ""}, {"", ""}) + " END"},
      },
      {std::string("INSERT INTO milk_day_totals (farm_id, day, hundredths, animals) SELECT r.farm_id, r.date, "
                   "COALESCE(SUM(CAST(ROUND(r.volume_liters * 100) AS INTEGER)), 0), COUNT(DISTINCT r.animal_id) "
                   "FROM milk_records r WHERE ") +
       kSlotWinner + " GROUP BY r.farm_id, r.date"},
  };
}

}  // namespace velmora::milk
