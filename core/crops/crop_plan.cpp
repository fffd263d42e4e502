// The crop plan: fields, sowings and their steps.
#include <cmath>

#include "core/api/api_error.h"
#include "core/crops/catalogue.h"
#include "core/crops/crop_rows.h"
#include "core/crops/crop_service.h"
#include "core/crops/seasons.h"
#include "core/finance/route_input.h"
#include "core/util/dates.h"

namespace velmora::crops {

namespace {

// Guards edits and marking sown. What counts as ended is Sowing's own rule.
void refuseEnded(const Sowing& s) {
  if (s.ended()) throw api::invalidRequest("This crop is finished.");
}

void checkAcresFit(const Sowing& s, double acres) {
  if (acres > s.fieldAcres + 1e-9)
    throw api::invalidRequest("The field has only " + finance::plainNumber(s.fieldAcres) + " acres.");
}

}  // namespace

// With an id, the field must already be on the farm and the row is updated in place. Otherwise a
// new row is inserted. Either way the name must be unique per farm, ignoring case.
std::string CropService::saveField(const By& by, const FieldIn& in) {
  if (in.id && !sql_.one("SELECT id FROM crop_fields WHERE farm_id = ? AND id = ?", {by.farmId, *in.id}))
    throw api::invalidRequest("That field is not on this farm.");
  // On update, the field's own row is excluded so it may keep its name. A new field compares
  // against an empty id, which no stored id equals, so every same-named field counts.
  if (sql_.one("SELECT id FROM crop_fields WHERE farm_id = ? AND lower(name) = lower(?) AND id <> ?",
               {by.farmId, in.name, in.id.value_or("")}))
    throw api::apiError(409, "duplicate", "There is already a field called " + in.name + ".");
  if (in.id) {
    sql_.run("UPDATE crop_fields SET name = ?, acres = ?, tenure = ?, rent_per_acre_year = ?, water = ?, "
             "is_active = ? WHERE farm_id = ? AND id = ?",
             {in.name, in.acres, in.tenure, in.rentPerAcreYear, in.water, in.active, by.farmId, *in.id});
    return *in.id;
  }
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO crop_fields (id, farm_id, name, acres, tenure, rent_per_acre_year, water, is_active, "
           "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, by.farmId, in.name, in.acres, in.tenure, in.rentPerAcreYear, in.water, in.active, isoMoment(clock_.nowMillis())});
  return id;
}

// Checks the crop against the catalogue and the field against the farm and its acres. Then it
// inserts the sowing as planned and copies the crop's work plan into numbered steps.
std::string CropService::planSowing(const By& by, const SowingIn& in) {
  const CropInfo* crop = findCrop(in.crop);
  if (!crop) throw api::invalidRequest("Choose a crop from the list.");
  auto field = sql_.one("SELECT id, acres, tenure FROM crop_fields WHERE farm_id = ? AND id = ?", {by.farmId, in.fieldId});
  if (!field) throw api::invalidRequest("That field is not on this farm.");
  const double fieldAcres = number((*field)["acres"]);
  if (in.acres > fieldAcres + 1e-9)
    throw api::invalidRequest("The field has only " + finance::plainNumber(fieldAcres) + " acres.");
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO crop_sowings (id, farm_id, field_id, crop, acres, season_label, planned_sow_on, "
           "planned_harvest_on, expected_t_per_acre, status, notes, created_by, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'planned', ?, ?, ?)",
           {id, by.farmId, in.fieldId, in.crop, in.acres, in.seasonLabel.value_or(seasonLabel(in.plannedSowOn, in.crop)),
            in.plannedSowOn, addDays(in.plannedSowOn, crop->daysToEnd), in.expectedTPerAcre.value_or(crop->tPerAcre),
            in.notes, by.user, isoMoment(clock_.nowMillis())});
  int n = 0;
  // Steps are numbered from 1 in plan order. A leased field gets the plan variant whose first
  // step, per the test, is rent one day before sowing.
  for (const auto& step : workPlan(in.crop, text((*field)["tenure"]) == "leased"))
    sql_.run("INSERT INTO crop_steps (id, farm_id, sowing_id, step_no, kind, label, day_offset, status) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, 'planned')",
             {ids_.newId(), by.farmId, id, ++n, step.kind, step.label, step.day});
  return id;
}

// Re-plans each non-abandoned sowing of a season a year on and returns how many were made. It
// skips a crop gone from the catalogue, a field gone from the farm, and a sowing already planned
// for that field, crop and new season. That last skip makes a repeat copy make 0.
int CropService::copySeason(const By& by, const std::string& from) {
  int made = 0;
  const json rows = sql_.all(
      "SELECT id, field_id, crop, acres, expected_t_per_acre, COALESCE(sown_on, planned_sow_on) AS start "
      "FROM crop_sowings WHERE farm_id = ? AND season_label = ? AND status <> 'abandoned' ORDER BY start, id",
      {by.farmId, from});
  for (const auto& r : rows) {
    const std::string crop = text(r["crop"]);
    if (!findCrop(crop)) continue;  // a crop no longer offered is not planned again
    // Counts from sown_on when there is one, so oats sown 2024-11-01 are planned for 2025-11-01.
    const std::string planned = addDays(text(r["start"]), 365);
    const std::string season = seasonLabel(planned, crop);
    if (sql_.one("SELECT id FROM crop_sowings WHERE farm_id = ? AND field_id = ? AND crop = ? AND season_label = ?",
                 {by.farmId, text(r["field_id"]), crop, season}))
      continue;
    if (!sql_.one("SELECT id FROM crop_fields WHERE farm_id = ? AND id = ?", {by.farmId, text(r["field_id"])}))
      continue;
    SowingIn in;
    in.fieldId = text(r["field_id"]);
    in.crop = crop;
    in.acres = number(r["acres"]);
    in.plannedSowOn = planned;
    in.expectedTPerAcre = number(r["expected_t_per_acre"]);
    in.seasonLabel = season;
    try {
      planSowing(by, in);
    } catch (const api::ApiError&) {
      continue;  // the field has shrunk below the crop's acres: leave it for the person
    }
    ++made;
  }
  return made;
}

// The acres are checked before any write, so a too-large value changes nothing. Each sent part
// then gets its own UPDATE. Moving the planned sow date leaves planned_harvest_on as stored.
void CropService::editSowing(const By& by, const SowingChange& in) {
  const Sowing s = requireSowing(sql_, by.farmId, in.sowingId);
  refuseEnded(s);
  if (in.acres) checkAcresFit(s, *in.acres);
  if (in.plannedSowOn) sql_.run("UPDATE crop_sowings SET planned_sow_on = ? WHERE id = ?", {*in.plannedSowOn, s.id});
  // setHarvest with no date writes null, clearing the date.
  if (in.setHarvest) sql_.run("UPDATE crop_sowings SET planned_harvest_on = ? WHERE id = ?", {in.plannedHarvestOn, s.id});
  if (in.acres) sql_.run("UPDATE crop_sowings SET acres = ? WHERE id = ?", {*in.acres, s.id});
  if (in.expectedTPerAcre)
    sql_.run("UPDATE crop_sowings SET expected_t_per_acre = ? WHERE id = ?", {*in.expectedTPerAcre, s.id});
  if (in.seasonLabel) sql_.run("UPDATE crop_sowings SET season_label = ? WHERE id = ?", {*in.seasonLabel, s.id});
  if (in.setNotes) sql_.run("UPDATE crop_sowings SET notes = ? WHERE id = ?", {in.notes, s.id});
}

// Only a planned sowing with no cost, cut or sale row may go. Its steps are deleted first so none
// is left naming a removed sowing.
void CropService::deleteSowing(const By& by, const std::string& sowingId) {
  const Sowing s = requireSowing(sql_, by.farmId, sowingId);
  if (s.status != "planned") throw api::invalidRequest("Only a planned crop with nothing recorded can be removed.");
  for (const char* table : {"crop_costs", "crop_cuts", "crop_sales"})
    if (sql_.one(std::string("SELECT id FROM ") + table + " WHERE farm_id = ? AND sowing_id = ? LIMIT 1",
                 {by.farmId, s.id}))
      throw api::invalidRequest("Money is recorded on this crop; abandon it instead.");
  sql_.run("DELETE FROM crop_steps WHERE farm_id = ? AND sowing_id = ?", {by.farmId, s.id});
  sql_.run("DELETE FROM crop_sowings WHERE farm_id = ? AND id = ?", {by.farmId, s.id});
}

std::string CropService::addStep(const By& by, const NewStep& in) {
  const Sowing s = requireSowing(sql_, by.farmId, in.sowingId);
  // The new step takes the highest number plus one, or 1 when the sowing has none; in the test a
  // five-step plan gets step 6.
  auto top = sql_.one("SELECT COALESCE(MAX(step_no), 0) AS n FROM crop_steps WHERE farm_id = ? AND sowing_id = ?",
                      {by.farmId, s.id});
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO crop_steps (id, farm_id, sowing_id, step_no, kind, label, day_offset, status) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, 'planned')",
           {id, by.farmId, s.id, (*top)["n"].get<long long>() + 1, in.kind, in.label, in.dayOffset});
  return id;
}

void CropService::markSown(const By& by, const std::string& sowingId, const std::string& date) {
  const Sowing s = requireSowing(sql_, by.farmId, sowingId);
  refuseEnded(s);
  // Later steps need no change because their dates follow the sowing date. Only planned seed steps
  // at day 0 are marked done on the sow date; the other steps stay planned.
  sql_.run("UPDATE crop_sowings SET sown_on = ?, status = 'active' WHERE id = ?", {date, s.id});
  // Later steps need no change: their dates follow the sowing date.
  sql_.run("UPDATE crop_steps SET status = 'done', done_on = ? WHERE farm_id = ? AND sowing_id = ? "
           "AND status = 'planned' AND kind = 'seed' AND day_offset = 0",
           {date, by.farmId, s.id});
}

void CropService::setStep(const By& by, const StepStatus& in) {
  if (!sql_.one("SELECT id FROM crop_steps WHERE farm_id = ? AND id = ?", {by.farmId, in.stepId}))
    throw api::invalidRequest("That step is not on this farm.");
  std::optional<std::string> done;
  // A done step takes the sent date or the farm's today. Any other status writes null, so skipping
  // a done step clears its date.
  if (in.status == "done") done = in.date.value_or(by.today);
  sql_.run("UPDATE crop_steps SET status = ?, done_on = ? WHERE farm_id = ? AND id = ?",
           {in.status, done, by.farmId, in.stepId});
}

}  // namespace velmora::crops
