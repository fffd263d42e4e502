/*
 * Reads everything the task rules need for one farm into a Snapshot in one pass. It covers the
 * farm's time zone and today, benchmark settings turned into rule values, and every animal with
 * her breeding events and derived reproductive state. It then adds the newest health events and
 * doses, all lots, vaccine templates, open sync steps and per-animal withdrawals. The vectors are
 * filled first; index maps then record positions in them. The Snapshot lookups return pointers
 * into those vectors, so pointers stay usable only while the Snapshot lives and its vectors are
 * unchanged. Rule values are read before the animals because the voluntary waiting period feeds
 * each reproductive state.
 */
#include "core/health/tasks/task_snapshot.h"

#include "core/farm/farm_service.h"
#include "core/health/breeding_reads.h"
#include "core/health/detail_notes.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"

namespace velmora::health::tasks {

namespace {

// Gives none for a missing key and for a cell of any non-string type, so a number where text
// belongs is read as absent.
std::optional<std::string> text(const json& row, const char* key) {
  if (!row.contains(key) || !row[key].is_string()) return std::nullopt;
  return row[key].get<std::string>();
}

// The lists below are stepped row by row (typed cells, no JSON per row): on
// a large farm they are the bulk of what the task list reads. A cell that is
// not text where text belongs reads as none, as it always has.
std::vector<HealthEvent> healthEvents(db::Sql& sql, const std::string& farmId) {
  // Only the newest kEventLimit (500) events by date, then id, are read; older ones are absent
  // from the snapshot. Cost falls back to 0 when NULL, and details are parsed only when notes
  // exist.
  std::vector<HealthEvent> out;
  sql.each("SELECT id, animal_id, event_type, date, notes, cost FROM health_events WHERE farm_id = ? "
           "ORDER BY date DESC, id DESC LIMIT " + std::to_string(kEventLimit),
           {farmId}, [&](const db::Row& r) {
             HealthEvent e{r.optText(0).value_or(""), r.optText(1).value_or(""), r.optText(2).value_or(""),
                           r.optText(3).value_or(""), r.optText(4), r.optNumber(5).value_or(0), {}};
             if (e.notes) e.details = readDetailNotes(*e.notes);
             out.push_back(std::move(e));
           });
  return out;
}

// Column 3 (dose_number) is left out of the initializer and set after it. The dose number stays 1
// when that cell is NULL or not a number, and a fraction is truncated by the cast.
std::vector<Dose> doses(db::Sql& sql, const std::string& farmId) {
  std::vector<Dose> out;
  sql.each("SELECT id, animal_id, template_id, dose_number, date_given, next_due_date, lot_number, status, notes "
           "FROM vaccinations WHERE farm_id = ? ORDER BY date_given DESC, id DESC LIMIT " + std::to_string(kEventLimit),
           {farmId}, [&](const db::Row& r) {
             Dose d{r.optText(0).value_or(""), r.optText(1).value_or(""), r.optText(2), 1, r.optText(4).value_or(""),
                    r.optText(5), r.optText(6), r.optText(7), r.optText(8)};
             if (const auto n = r.optNumber(3)) d.number = static_cast<int>(*n);
             out.push_back(std::move(d));
           });
  return out;
}

// Unlike events and doses, lots carry no row limit. The quantity goes through fields::number and
// stays 0 when that gives nothing.
std::vector<Lot> lots(db::Sql& sql, const std::string& farmId) {
  std::vector<Lot> out;
  for (const auto& r : sql.all("SELECT id, template_id, lot_number, expiry_date, quantity_on_hand FROM vaccine_lots "
                               "WHERE farm_id = ? ORDER BY created_at DESC, id DESC",
                               {farmId})) {
    Lot l{text(r, "id").value_or(""), text(r, "template_id"), text(r, "expiry_date"),
          text(r, "lot_number").value_or(""), 0};
    if (auto q = fields::number(r["quantity_on_hand"])) l.quantity = *q;
    out.push_back(std::move(l));
  }
  return out;
}

// Templates are not filtered by farm. A numeric is_core is rewritten in the stored row to a
// boolean (non-zero is true), so readers of row see true or false.
std::vector<VaccineTemplate> templates(db::Sql& sql) {
  std::vector<VaccineTemplate> out;
  for (auto& r : sql.all("SELECT id, name, target_disease, dose_interval_days, is_core, primary_interval_days, "
                         "min_age_days FROM vaccine_protocol_templates ORDER BY name, id")) {
    if (r["is_core"].is_number()) r["is_core"] = r["is_core"].get<double>() != 0;
    VaccineTemplate t{r, text(r, "name").value_or(""), text(r, "target_disease").value_or(""), protocolShape(r)};
    out.push_back(std::move(t));
  }
  return out;
}

// Open steps with their instance's animal and template joined in, so a
// step is named and tagged whichever instance it belongs to.
std::vector<SyncStep> openSteps(db::Sql& sql, const std::string& farmId) {
  // The inner join drops steps whose instance row is missing, and the farm filter sits on the
  // instance. The left join keeps steps with no template, leaving templateName none. At most
  // kStepLimit (1000) steps are read, newest scheduled first.
  std::vector<SyncStep> out;
  sql.each("SELECT s.id, s.step_type, s.scheduled_date, i.animal_id, t.name AS template_name "
           "FROM sync_protocol_steps s JOIN sync_protocol_instances i ON i.id = s.instance_id "
           "LEFT JOIN sync_protocol_templates t ON t.id = i.template_id "
           "WHERE i.farm_id = ? AND s.completed_date IS NULL "
           "ORDER BY s.scheduled_date DESC, s.id DESC LIMIT " + std::to_string(kStepLimit),
           {farmId}, [&](const db::Row& r) {
             out.push_back({r.optText(0).value_or(""), r.optText(1).value_or(""), r.optText(2), r.optText(3),
                            r.optText(4)});
           });
  return out;
}

std::vector<SettingRow> benchmarkRows(db::Sql& sql, const std::string& farmId) {
  std::vector<SettingRow> out;
  // ESCAPE makes the underscore literal, so only keys beginning exactly "benchmarks_" match, not
  // any key with some other character in that place.
  for (const auto& r : sql.all("SELECT key, value_json FROM health_settings WHERE farm_id = ? "
                               "AND key LIKE 'benchmarks\\_%' ESCAPE '\\' ORDER BY key",
                               {farmId})) {
    const auto v = text(r, "value_json");
    // Parsing with exceptions off means a malformed value does not abort the snapshot; a NULL
    // value becomes a null json.
    out.push_back({text(r, "key").value_or(""), v ? json::parse(*v, nullptr, false) : json()});
  }
  return out;
}

// The comparison ignores case; an animal with no recorded sex is not female.
bool isFemale(const AnimalFacts& a) { return a.sex && toLower(*a.sex) == "female"; }

}  // namespace

// Gives null for an id not among the loaded animals.
const HerdAnimal* Snapshot::animal(const std::string& id) const {
  auto it = animalAt.find(id);
  return it == animalAt.end() ? nullptr : &animals[it->second];
}

// Gives null both when the dose has no template id and when the id is not among the loaded
// templates.
const VaccineTemplate* Snapshot::vaccineTemplate(const std::optional<std::string>& id) const {
  if (!id) return nullptr;
  auto it = templateAt.find(*id);
  return it == templateAt.end() ? nullptr : &templates[it->second];
}

// Copies pointers in healthAt order; the result is empty for an animal with no event among the
// newest kEventLimit.
std::vector<const HealthEvent*> Snapshot::healthOf(const std::string& animalId) const {
  std::vector<const HealthEvent*> out;
  if (auto it = healthAt.find(animalId); it != healthAt.end())
    for (std::size_t i : it->second) out.push_back(&health[i]);
  return out;
}

std::string Snapshot::tagOf(const std::string& animalId) const {
  const HerdAnimal* a = animal(animalId);
  // Falls back to the id both when the animal is unknown and when her tag is empty.
  return a && !a->facts.tag.empty() ? a->facts.tag : animalId;
}

Snapshot readSnapshot(db::Sql& sql, const Clock& clock, const std::string& farmId, Millis now) {
  Snapshot s;
  s.now = now;
  const json farm = farm::FarmService(sql, clock, randomIds()).details(farmId);
  // A missing or non-string timezone yields FarmTime(""), and today is the farm date of now under
  // that time.
  s.time = FarmTime(farm["timezone"].is_string() ? farm["timezone"].get<std::string>() : "");
  s.today = s.time.dateOf(now);
  s.values = ruleValues(benchmarkRows(sql, farmId));
  ReproValues repro;
  // The benchmark value is a double and is truncated to whole days here.
  repro.vwpDays = static_cast<int>(s.values.vwpDays);
  for (auto& a : BreedingReads(sql, clock).load(farmId)) {
    HerdAnimal h{std::move(a.animal), std::move(a.events), {}, false, false};
    // An animal with no status counts as active; any status other than "active" does not.
    h.active = !h.facts.status || *h.facts.status == "active";
    h.female = isFemale(h.facts);
    h.repro = reproState(h.facts, h.events, now, s.time, repro);
    // The index is taken before push_back, so it is the position the animal is about to occupy.
    s.animalAt.emplace(h.facts.id, s.animals.size());
    s.animals.push_back(std::move(h));
  }
  s.health = healthEvents(sql, farmId);
  // Indexes are appended in the order of health, which is newest first, so each per-animal list
  // keeps that order.
  for (std::size_t i = 0; i < s.health.size(); ++i) s.healthAt[s.health[i].animalId].push_back(i);
  s.doses = doses(sql, farmId);
  s.lots = lots(sql, farmId);
  s.templates = templates(sql);
  for (std::size_t i = 0; i < s.templates.size(); ++i)
    s.templateAt.emplace(s.templates[i].row["id"].get<std::string>(), i);
  s.steps = openSteps(sql, farmId);
  // Withdrawals come from their own service at now, not from the bounded health list above.
  s.withdrawal = WithdrawalService(sql, farmId).byAnimal(now);
  return s;
}

}  // namespace velmora::health::tasks
