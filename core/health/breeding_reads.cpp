/*
 * Serves the breeding reads. load gathers a farm's animals (or one of them) with every breeding
 * event of each, and herd and animal turn that loaded herd into JSON through the pure functions of
 * breeding_figures and repro_state. herd reads the farm's time zone, the clock and the breeding
 * thresholds once, lists the status of each active female, then builds the funnel, the figures,
 * their decomposition and the alerts from that same herd. animal does the status work for one
 * animal and adds her reproductive state and lactations. The unnamed-namespace helpers read rows
 * defensively and map values to the labels the answers carry.
 */
#include "core/health/breeding_reads.h"

#include <unordered_map>

#include "core/api/api_error.h"
#include "core/health/withdrawal.h"
#include "core/herd/animal_service.h"
#include "core/milk/milk_service.h"

namespace velmora::health {

namespace {

// Missing keys, nulls, numbers and other non-string values all come back as nullopt.
std::optional<std::string> textOf(const json& row, const char* key) {
  if (!row.contains(key) || !row[key].is_string()) return std::nullopt;
  return row[key].get<std::string>();
}

json opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
json opt(const std::optional<int>& v) { return v ? json(*v) : json(nullptr); }

// The farm's own marks; a missing row, a non-text value, unparsable text or JSON that is not an
// object all give an empty object, so marksFrom keeps every default.
json thresholdsBreeding(db::Sql& sql, const std::string& farmId) {
  auto row = sql.one("SELECT value_json FROM health_settings WHERE farm_id = ? AND key = 'thresholds_breeding'",
                     {farmId});
  if (!row || !(*row)["value_json"].is_string()) return json::object();
  // Parsing with exceptions off yields a discarded value on bad text, which the object test below
  // turns into the empty object.
  json v = json::parse((*row)["value_json"].get<std::string>(), nullptr, false);
  return v.is_object() ? v : json::object();
}

// Only steps not yet completed are read, already in scheduled order; a step with no scheduled date
// is skipped, and one whose animal is not in tags gets an empty tag.
std::vector<ProtocolStep> protocolSteps(db::Sql& sql, const std::string& farmId,
                                        const std::unordered_map<std::string, std::string>& tags) {
  std::vector<ProtocolStep> out;
  for (const auto& r : sql.all("SELECT s.step_type, s.scheduled_date, s.completed_date, i.animal_id FROM "
                               "sync_protocol_steps s JOIN sync_protocol_instances i ON i.id = s.instance_id "
                               "WHERE i.farm_id = ? AND s.completed_date IS NULL ORDER BY s.scheduled_date",
                               {farmId})) {
    const auto date = textOf(r, "scheduled_date");
    if (!date) continue;
    const auto animal = textOf(r, "animal_id");
    const auto tag = animal ? tags.find(*animal) : tags.end();
    // completedDate is left empty, since the query keeps only rows whose completed_date is null.
    out.push_back({textOf(r, "step_type").value_or(""), *date, tag == tags.end() ? "" : tag->second, std::nullopt});
  }
  return out;
}

// good, great and trend appear only when set, so the page sees no key rather than a null for a
// figure without them.
json figureJson(const Figure& f) {
  json o{{"id", f.id},          {"unit", f.unit},   {"value", f.value}, {"n", f.n},
         {"minN", f.minN},      {"ok", f.ok},       {"alarm", f.alarm}, {"state", f.state},
         {"direction", f.higherBetter ? "higher_better" : "lower_better"}};
  if (f.good) o["good"] = *f.good;
  if (f.great) o["great"] = *f.great;
  if (!f.trend.is_null()) o["trend"] = f.trend;
  return o;
}

const char* endLabel(LactationEnd e) {
  switch (e) {
    case LactationEnd::CalvedAgain: return "calved_again";
    case LactationEnd::InProgress: return "in_progress";
    case LactationEnd::LeftHerd: return "left";
    case LactationEnd::BeforeFirstCalving: return "before_first";
  }
  return "";
}

}  // namespace

// The id must be present and usable as a string; every other field is optional and left empty when
// absent or not a string, and parity stays at its default unless the row holds a number.
AnimalFacts animalFactsOf(const json& row) {
  AnimalFacts a;
  a.id = row["id"].get<std::string>();
  a.tag = textOf(row, "tag_id").value_or("");
  a.sex = textOf(row, "sex");
  a.lifeStage = textOf(row, "life_stage");
  a.breed = textOf(row, "breed");
  a.dob = textOf(row, "dob");
  a.status = textOf(row, "status");
  a.exitOn = textOf(row, "exit_on");
  if (row.contains("parity") && row["parity"].is_number()) a.parity = row["parity"].get<int>();
  return a;
}

// calvings is sent as a count of the calving dates, and a status of None as null.
json statusJson(const BreedingStatus& s) {
  return json{{"status", s.status == BreedingStatusKind::None ? json(nullptr) : json(statusLabel(s.status))},
              {"calvings", s.calvings.size()},
              {"last_calving", opt(s.lastCalving)},
              {"last_service", opt(s.lastService)},
              {"last_heat", opt(s.lastHeat)},
              {"services_since_calving", s.servicesSinceCalving},
              {"expected_calving", opt(s.expectedCalving)},
              {"dry_off_by", opt(s.dryOffBy)},
              {"dim", opt(s.daysInMilk)},
              {"calving_interval_days", opt(s.calvingIntervalDays)},
              {"age_at_first_calving_months", opt(s.ageAtFirstCalvingMonths)}};
}

// at maps each animal id to its index in herd, so each event row finds its animal without a
// search.
std::vector<AnimalBreeding> BreedingReads::load(const std::string& farmId, const std::optional<std::string>& animalId) {
  herd::AnimalService animals(sql_, clock_, randomIds());
  std::vector<AnimalBreeding> herd;
  std::unordered_map<std::string, std::size_t> at;
  for (const auto& row : animals.listBreedingFacts(farmId, animalId)) {
    at.emplace(row["id"].get<std::string>(), herd.size());
    herd.push_back({animalFactsOf(row), {}});
  }
  // Every event of the animal counts: a farm's newest few hundred events
  // cover only weeks of a large herd, and a status read from them would
  // lose services, checks and calvings that still decide it.
  const std::string sql = "SELECT id, animal_id, event_type, date, outcome, notes FROM breeding_events WHERE farm_id = ?" +
                          std::string(animalId ? " AND animal_id = ?" : "");
  // Stepped row by row: on a large farm this is tens of thousands of events,
  // put in date order per animal below rather than sorted as a whole.
  sql_.each(sql, animalId ? db::Params{farmId, *animalId} : db::Params{farmId}, [&](const db::Row& r) {
    // An event with no animal or no date is dropped, as is one whose animal is not among the
    // listed animals.
    const auto a = r.optText(1);
    auto date = r.optText(3);
    if (!a || !date) return;
    auto it = at.find(*a);
    if (it == at.end()) return;
    herd[it->second].events.push_back(
        {r.optText(0).value_or(""), r.optText(2).value_or(""), std::move(*date), r.optText(4), r.optText(5)});
  });
  // Each animal's events are sorted on their own, which breedingStatus, reproState and the figures
  // rely on.
  for (auto& a : herd) a.events = inDateOrder(std::move(a.events));
  return herd;
}

json BreedingReads::herd(const api::Actor& actor) {
  const std::string& farm = actor.farmId;
  // Days are counted in the farm's zone, so today is the farm's date, not the server's.
  const FarmTime time(farmZone(sql_, farm));
  const Millis now = clock_.nowMillis();
  const std::string today = time.dateOf(now);
  const auto herd = load(farm);
  const BreedingMarks marks = marksFrom(thresholdsBreeding(sql_, farm));
  std::unordered_map<std::string, std::string> tags;
  json animals = json::array();
  for (const auto& a : herd) {
    // The tag map is filled before the filter below, so protocol steps of inactive or male animals
    // still show their tags.
    tags.emplace(a.animal.id, a.animal.tag);
    // Only active females appear in the animal list; the funnel and figures get the whole herd and
    // apply their own filters.
    if (a.animal.status != "active" || a.animal.sex != "female") continue;
    const auto s = breedingStatus(a.animal, a.events, today);
    json row = statusJson(s);
    row["animal_id"] = a.animal.id;
    row["tag"] = a.animal.tag;
    // The waiting period is truncated to whole days here and in the funnel below, so a mark of
    // 60.5 acts as 60.
    row["stage"] = funnelStageName(funnelStage(a, now, static_cast<int>(marks.vwpDays)));
    animals.push_back(std::move(row));
  }
  const Funnel f = funnelOf(herd, now, static_cast<int>(marks.vwpDays));
  const auto figures = breedingFigures(herd, now, marks);
  const Decomposition d = decompositionOf(figures);
  json figureList = json::array();
  for (const auto& fig : figures) figureList.push_back(figureJson(fig));
  json alerts = json::array();
  // Alerts use the same marks as the figures, so a farm's own check-due days apply to both.
  for (const auto& al : breedingAlerts(herd, protocolSteps(sql_, farm, tags), now, marks))
    alerts.push_back({{"key", al.key}, {"values", al.values}, {"severity", al.severity}, {"date", al.date}, {"tag", al.tag}});
  return json{{"today", today},
              {"timezone", time.zone()},
              {"vwp_days", marks.vwpDays},
              {"animals", animals},
              {"funnel",
               {{"fresh", f.fresh},
                {"eligible", f.eligible},
                {"bred", f.bred},
                {"pregnant", f.pregnant},
                {"dry", f.dry},
                {"young_heifers", f.youngHeifers}}},
              {"figures", figureList},
              {"decomposition",
               {{"service_rate", d.serviceRate},
                {"conception_rate", d.conceptionRate},
                {"pregnancy_rate", d.pregnancyRate},
                {"eligible", d.eligible}}},
              {"alerts", alerts}};
}

json BreedingReads::animal(const api::Actor& actor, const std::string& animalId) {
  const std::string& farm = actor.farmId;
  const auto herd = load(farm, animalId);
  // load with an animal id yields nothing when that animal is not listed for the farm, which
  // becomes the 404.
  if (herd.empty()) throw api::apiErrorNoCode(404, "Animal not found on this farm");
  const auto& a = herd.front();
  const FarmTime time(farmZone(sql_, farm));
  const Millis now = clock_.nowMillis();
  const std::string today = time.dateOf(now);
  json out = statusJson(breedingStatus(a.animal, a.events, today));
  const ReproState r = reproState(a.animal, a.events, now, time);
  out["animal_id"] = a.animal.id;
  out["tag"] = a.animal.tag;
  out["today"] = today;
  out["fresh"] = r.fresh;
  out["past_vwp"] = r.pastVwp;
  out["predicted_calving"] = opt(r.predictedCalving);
  out["gestation_days"] = gestationDays(a.animal.breed);
  // The first milk record day is handed to lactations along with the events.
  const auto firstMilk = milk::MilkService(sql_, clock_, randomIds()).firstRecordDay(farm, animalId);
  json list = json::array();
  for (const auto& l : lactations(a.animal, a.events, today, firstMilk))
    list.push_back({{"number", l.number == 0 ? json(nullptr) : json(l.number)},
                    {"start", l.start},
                    {"end", l.end},
                    {"end_kind", endLabel(l.endKind)},
                    {"standard_days", l.standardDays}});
  out["lactations"] = list;
  return out;
}

}  // namespace velmora::health
