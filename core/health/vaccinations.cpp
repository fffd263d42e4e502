/*
 * Records vaccine doses one by one (recordDose) or for every animal of a herd group
 * (implementCampaign), plans campaigns, and adds vaccine lots. Each public method sets farmId_ and
 * time_ for its call, and today() and giveDose depend on them. Both dose paths go through
 * giveDose, which looks up the lot, refuses near-duplicate doses and empty stock, works out the
 * next due date, inserts the dose and takes it from the lot's stock. Refusals are thrown by
 * refuseDose, and a later refusal relies on the caller's transaction to drop earlier writes.
 */
#include "core/health/vaccinations.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/health/detail_notes.h"
#include "core/health/health_record.h"
#include "core/health/vaccine_protocols.h"
#include "core/health/withdrawal.h"
#include "core/herd/animal_service.h"
#include "core/util/future_day.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::health {

// The latest day a dose may carry: doses dated ahead are recorded as
// scheduled, and a year ahead is as far as anyone schedules one.
std::string latestScheduledDose(Millis now) { return FarmTime("").addDays(latestRecordDay(now), 366); }

namespace {

// Only a string value is returned, so a null expiry_date gives none.
std::optional<std::string> textColumn(const json& row, const char* key) {
  if (row.contains(key) && row[key].is_string()) return row[key].get<std::string>();
  return std::nullopt;
}

// An absent, null or blank dose number means dose 1; anything else must be a whole number from 1
// to 50, so "0" and "2.5" are refused.
int doseNumberOf(const json& input) {
  if (!input.contains("dose_number") || input["dose_number"].is_null()) return 1;
  const auto t = fieldText(input, "dose_number");
  if (!t) return 1;
  auto n = fields::number(*t);
  if (!n || *n != std::floor(*n) || *n < 1 || *n > 50) fields::refuse("dose_number");
  return static_cast<int>(*n);
}

}  // namespace

// farmId_ and time_ stay unset here; each public method sets them before using today() or
// giveDose.
Vaccinations::Vaccinations(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

// Dereferences time_, so it may be called only after a public method has set the farm's zone.
std::string Vaccinations::today() { return time_->dateOf(clock_.nowMillis()); }

// Both paths answer 400; a caller that passes an empty code gets an error without one.
json Vaccinations::templateRow(const std::string& templateId, const std::string& unknownCode) {
  auto t = sql_.one("SELECT * FROM vaccine_protocol_templates WHERE id = ?", {templateId});
  if (!t) {
    if (unknownCode.empty()) throw api::apiErrorNoCode(400, "Unknown vaccine protocol template");
    throw api::apiError(400, unknownCode, "Unknown vaccine protocol template");
  }
  return *t;
}

// Without an id, or with an id not yet stored, the dose is new. A stored id must match farm,
// animal and template, otherwise it is a 409 conflict. The row is returned so the answer repeats
// its stored status, next due date and lot.
std::optional<json> Vaccinations::replayOf(const std::string& animalId, const DoseFields& dose) {
  if (!dose.id) return std::nullopt;
  auto row = sql_.one("SELECT farm_id, animal_id, template_id, status, next_due_date, lot_id FROM vaccinations "
                      "WHERE id = ?",
                      {*dose.id});
  if (!row) return std::nullopt;
  if ((*row)["farm_id"] != farmId_ || (*row)["animal_id"] != animalId || (*row)["template_id"] != dose.templateId)
    throw api::apiError(409, "id_conflict", kIdConflict);
  return row;
}

DoseOutcome Vaccinations::giveDose(const api::Actor& actor, const std::string& animalId, const DoseFields& dose,
                                   const json& templ) {
  DoseOutcome o;
  const std::string now = today();
  std::optional<json> lot;
  // The lot number is matched without regard to case, and the oldest lot is taken when several
  // match.
  if (dose.lotNumber)
    lot = sql_.one("SELECT id, lot_number, expiry_date, quantity_on_hand FROM vaccine_lots WHERE farm_id = ? "
                   "AND template_id = ? AND lower(lot_number) = lower(?) ORDER BY created_at, id LIMIT 1",
                   {farmId_, dose.templateId, *dose.lotNumber});
  if (lot) o.lotId = (*lot)["id"].get<std::string>();
  // Dates are YYYY-MM-DD text, so comparing strings orders them by day; a dose after the farm's
  // today is scheduled.
  o.status = dose.dateGiven > now ? "scheduled" : "given";

  // Compares against every earlier dose of the same number for this animal and template, scheduled
  // ones included. The unary plus keeps SQLite from using an index on farm_id for that term.
  for (const auto& earlier : sql_.all("SELECT date_given FROM vaccinations WHERE +farm_id = ? AND animal_id = ? "
                                      "AND template_id = ? AND dose_number = ? AND date_given IS NOT NULL",
                                      {farmId_, animalId, dose.templateId, dose.doseNumber})) {
    const std::string was = earlier["date_given"].get<std::string>();
    if (!fields::isRecordDate(was)) continue;
    // An earlier dose counts as a duplicate when it is less than kDoseMinGapDays away in either
    // direction. Each such dose adds its own error, marked "future" when the new dose is the later
    // one.
    if (std::abs(time_->daysBetween(was, dose.dateGiven)) >= kDoseMinGapDays) continue;
    o.errors.push_back("Duplicate dose " + std::to_string(dose.doseNumber) + " for this animal " +
                       (dose.dateGiven > was ? "future " : "") + "within the " + std::to_string(kDoseMinGapDays) +
                       "d minimum gap (last: " + was + ")");
    o.duplicate = true;
  }
  // Expiry is judged against today only for a lot that was found; a lot number that matches no lot
  // gives no warning and leaves lotId empty.
  if (dose.lotNumber) {
    const auto expiry = lot ? textColumn(*lot, "expiry_date") : std::nullopt;
    if (expiry && *expiry < now) o.warnings.push_back("Lot " + *dose.lotNumber + " is expired (expiry " + *expiry + ")");
  } else {
    o.warnings.push_back("Lot number is missing — traceability will be incomplete");
  }
  o.nextDueDate = nextDueDate(protocolShape(templ), dose.doseNumber, dose.dateGiven, *time_);
  const std::string outOfStock = "Lot " + dose.lotNumber.value_or("") + " is out of stock (quantity_on_hand = 0)";
  // Stock matters only for a dose given now from a found lot; a scheduled dose takes nothing.
  const bool takesFromLot = o.status == "given" && lot.has_value();
  if (takesFromLot && (*lot)["quantity_on_hand"].is_number() && (*lot)["quantity_on_hand"].get<double>() <= 0)
    o.errors.push_back(outOfStock);
  // Any error returns before writing, leaving the refusal to the caller.
  if (!o.errors.empty()) return o;

  o.id = dose.id.value_or(ids_.newId());
  // The animal is looked up again just before the insert, and refuseVanished is called when it is
  // no longer found.
  if (!herd::AnimalService(sql_, clock_, ids_).find(farmId_, animalId)) refuseVanished();
  sql_.run("INSERT INTO vaccinations (id, recorded_at, farm_id, animal_id, template_id, dose_number, date_given, "
           "next_due_date, lot_number, lot_id, route, administered_by, status, given_at, notes, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {o.id, dose.recordedAt, farmId_, animalId, dose.templateId, dose.doseNumber, dose.dateGiven, o.nextDueDate,
            dose.lotNumber, o.lotId, dose.route, actor.userId, o.status,
            o.status == "given" ? db::Value(dose.dateGiven + "T00:00:00Z") : db::Value(), dose.notes,
            isoMoment(clock_.nowMillis())});
  // The lot gives its dose in the same write; a lot emptied meanwhile
  // refuses the dose (and the caller's transaction drops the insert).
  if (takesFromLot && sql_.run("UPDATE vaccine_lots SET quantity_on_hand = quantity_on_hand - 1 "
                               "WHERE id = ? AND quantity_on_hand > 0",
                               {*o.lotId}) == 0) {
    o.errors.push_back(outOfStock);
    refuseDose(o, std::nullopt);
  }
  return o;
}

// The body lists errors and warnings, plus the animal's id when a campaign is refused.
void refuseDose(const DoseOutcome& o, const std::optional<std::string>& animalId) {
  json body{{"error", "Validation failed"}, {"errors", o.errors}, {"warnings", o.warnings}};
  if (animalId) body["animal_id"] = *animalId;
  // A campaign refused at one animal is a conflict whatever the error.
  throw api::ApiError(o.duplicate || animalId ? 409 : 400, body);
}

// The record is opened, the farm and its zone are set, and the fields are read and checked. Only
// then is a replay looked for, and after that the template is looked up and the dose given.
json Vaccinations::recordDose(const api::Actor& actor, const json& raw, const std::string& unknownTemplateCode) {
  const OpenedRecord opened = openRecord(sql_, clock_, actor, raw, "You cannot record health events. Ask the farm owner.");
  const json& input = opened.input;
  const RecordHeader& header = opened.header;
  const RecordAnimal& animal = opened.animal;
  farmId_ = actor.farmId;
  time_.emplace(farmZone(sql_, farmId_));

  DoseFields dose;
  dose.id = header.id;
  dose.recordedAt = header.recordedAt;
  dose.templateId = fieldText(input, "template_id").value_or("");
  if (dose.templateId.empty()) throw api::apiErrorNoCode(400, "template_id is required");
  // Lower-casing the template id lets the replay check and the lookups match ids sent in any case.
  dose.templateId = toLower(dose.templateId);
  dose.doseNumber = doseNumberOf(input);
  // The date falls back from date_given to date, then to the farm's today.
  dose.dateGiven = fieldText(input, "date_given").value_or(fieldText(input, "date").value_or(today()));
  // A dose dated ahead is recorded as scheduled; a year ahead is as far as
  // anyone schedules one, and a later day is a slip of the keyboard.
  if (dose.dateGiven > latestScheduledDose(clock_.nowMillis())) fields::refuse("date_given");
  dose.lotNumber = limitedText(input, "lot_number", 50);
  dose.route = limitedText(input, "route", 50);
  // An expiry date must be a real date even though it is kept only in the notes.
  if (auto e = fieldText(input, "expiry_date"); e && !fields::isRecordDate(*e)) fields::refuse("expiry_date");
  DetailPairs pairs;
  for (const char* key : {"product", "expiry_date", "administered_by_name", "cold_chain"})
    if (auto v = limitedText(input, key, 300)) pairs.emplace_back(key, *v);
  dose.notes = writeDetailNotes(pairs, limitedText(input, "notes", 4000));

  json answer{{"animal_id", animal.id}, {"animal_tag", animal.tag}, {"farm_id", farmId_}};
  if (auto replay = replayOf(animal.id, dose)) {
    answer.update({{"id", *dose.id},
                   {"replayed", true},
                   {"status", (*replay)["status"]},
                   {"next_due_date", (*replay)["next_due_date"]},
                   {"lot_id", (*replay)["lot_id"]},
                   {"warnings", json::array()}});
    return answer;
  }
  const json templ = templateRow(dose.templateId, unknownTemplateCode);
  const DoseOutcome o = giveDose(actor, animal.id, dose, templ);
  // A refusal here is 400, or 409 when the dose is a duplicate.
  if (!o.errors.empty()) refuseDose(o, std::nullopt);
  answer.update({{"id", o.id},
                 {"replayed", false},
                 {"status", o.status},
                 {"next_due_date", o.nextDueDate ? json(*o.nextDueDate) : json(nullptr)},
                 {"warnings", o.warnings}});
  return answer;
}

namespace {

// The plannedDate doubles as the date given of every dose the campaign writes.
struct CampaignFields {
  std::string templateId, targetGroup, plannedDate, frequency;
  int doseNumber = 1;
  std::optional<std::string> lotNumber, route, notes;
};

// The planned date falls back to date_given, then to today. A missing target group becomes empty
// text, which implementCampaign refuses and planCampaign stores.
CampaignFields readCampaign(const json& input, const std::string& today) {
  checkRecordFields(input);
  CampaignFields c;
  c.templateId = toLower(fieldText(input, "template_id").value_or(""));
  if (c.templateId.empty()) throw api::apiErrorNoCode(400, "template_id is required");
  c.targetGroup = limitedText(input, "target_group", 60).value_or("");
  c.plannedDate = fieldText(input, "planned_date").value_or(fieldText(input, "date_given").value_or(today));
  if (!fields::isRecordDate(c.plannedDate)) fields::refuse("planned_date");
  c.frequency = limitedText(input, "frequency", 60).value_or("once");
  c.doseNumber = doseNumberOf(input);
  c.lotNumber = limitedText(input, "lot_number", 50);
  c.route = limitedText(input, "route", 50);
  c.notes = limitedText(input, "notes", 4000);
  return c;
}

}  // namespace

json Vaccinations::planCampaign(const api::Actor& actor, const json& input) {
  farmId_ = actor.farmId;
  time_.emplace(farmZone(sql_, farmId_));
  // The fields are read before the rights check, so a malformed body is refused before a 403.
  const CampaignFields c = readCampaign(input, today());
  if (!api::hasLevel(actor.access[api::Area::Health], api::Level::Manage))
    throw api::apiErrorNoCode(403, "Only someone who manages Health can plan vaccinations.");
  // Only confirms that the template exists; a missing one is a 400 without a code.
  templateRow(c.templateId, "");
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO vaccination_campaigns (id, farm_id, template_id, target_group, planned_date, dose_number, "
           "frequency, lot_number, implemented, notes, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)",
           {id, farmId_, c.templateId, c.targetGroup, c.plannedDate, c.doseNumber, c.frequency, c.lotNumber, c.notes,
            actor.userId, isoMoment(clock_.nowMillis())});
  return json{{"ok", true}, {"id", id}, {"farm_id", farmId_}};
}

json Vaccinations::implementCampaign(const api::Actor& actor, const json& input) {
  farmId_ = actor.farmId;
  time_.emplace(farmZone(sql_, farmId_));
  const CampaignFields c = readCampaign(input, today());
  if (!isHerdGroup(c.targetGroup))
    throw api::apiErrorNoCode(400, "target_group \"" + c.targetGroup + "\" is not a valid herd group");
  requireHealthRecord(actor, "You cannot record vaccinations. Ask the farm owner.");
  const json templ = templateRow(c.templateId, "");

  std::string campaignId;
  // Reuses the newest open campaign with the same template, group and planned date and marks it
  // implemented today; otherwise a new, already implemented row is written.
  if (auto open = sql_.one("SELECT id FROM vaccination_campaigns WHERE farm_id = ? AND template_id = ? "
                           "AND target_group = ? AND planned_date = ? AND implemented = 0 "
                           "ORDER BY created_at DESC, id DESC LIMIT 1",
                           {farmId_, c.templateId, c.targetGroup, c.plannedDate})) {
    campaignId = (*open)["id"].get<std::string>();
    sql_.run("UPDATE vaccination_campaigns SET implemented = 1, completed_date = ? WHERE id = ?", {today(), campaignId});
  } else {
    campaignId = ids_.newId();
    sql_.run("INSERT INTO vaccination_campaigns (id, farm_id, template_id, target_group, planned_date, dose_number, "
             "frequency, lot_number, implemented, completed_date, notes, created_by, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)",
             {campaignId, farmId_, c.templateId, c.targetGroup, c.plannedDate, c.doseNumber, c.frequency,
              c.lotNumber, today(), c.notes, actor.userId, isoMoment(clock_.nowMillis())});
  }

  json results = json::array();
  int given = 0;
  // Every animal the herd service lists is tried, and those outside the target group are skipped.
  for (const auto& animal : herd::AnimalService(sql_, clock_, ids_).list(farmId_, std::nullopt)) {
    if (!inHerdGroup(c.targetGroup, animal)) continue;
    const std::string animalId = animal["id"].get<std::string>();
    // No id and no recorded_at are given, so each dose gets a fresh id and no replay is checked.
    DoseFields dose{std::nullopt, std::nullopt, c.templateId, c.doseNumber, c.plannedDate,
                    c.lotNumber,  c.route,      c.notes};
    const DoseOutcome o = giveDose(actor, animalId, dose, templ);
    // One animal's refusal refuses the campaign; the route's transaction
    // drops every dose and the campaign row written before it.
    if (!o.errors.empty()) refuseDose(o, animalId);
    // Scheduled doses, dated after today, are listed but not counted as given.
    if (o.status == "given") ++given;
    // The errors here are always empty, since a dose with errors was refused above.
    results.push_back({{"animal_id", animalId},
                       {"status", o.status},
                       {"next_due_date", o.nextDueDate ? json(*o.nextDueDate) : json(nullptr)},
                       {"lot_id", o.lotId ? json(*o.lotId) : json(nullptr)},
                       {"errors", o.errors},
                       {"warnings", o.warnings}});
  }
  return json{{"ok", true}, {"campaign_id", campaignId}, {"given_count", given}, {"farm_id", farmId_},
              {"results", results}};
}

// Adds a vaccine lot and returns its new id; Manage on Health is needed first.
std::string Vaccinations::addLot(const api::Actor& actor, const json& raw) {
  api::requireAccess(actor, api::Area::Health, api::Level::Manage, "Only farm owners or managers can add vaccine stock");
  // A body that is not an object is read as an empty one, so every required field is then refused.
  const json input = raw.is_object() ? raw : json::object();
  auto bad = [] {
    return api::invalidRequest("Check the lot details (vaccine, lot number, expiry date and doses) and try again.");
  };
  const fields::Reader r(input);
  std::string templateId, lotNumber, expiry;
  std::optional<std::string> maker, standardDose;
  std::optional<double> cost;
  int quantity = 0;
  // Any refusal while reading is replaced by one message about the lot details. The quantity is
  // required, as a whole number from 0 to 1000000.
  try {
    templateId = r.id("template_id");
    lotNumber = r.text("lot_number", 1, 60);
    maker = r.optText("manufacturer", 100);
    expiry = r.date("expiry_date");
    const auto q = r.optWhole("quantity_on_hand", 0, 1000000);
    if (!q) fields::refuse("quantity_on_hand");
    quantity = *q;
    standardDose = r.optText("standard_dose", 60);
    // A blank cost text is taken as no cost; otherwise the cost must be a number from 0 to
    // 100000000 with at most two decimals.
    if (!(input.contains("cost") && input["cost"].is_string() && trim(input["cost"].get<std::string>()).empty()))
      cost = r.optDecimal("cost", 2, 0, 100000000);
  } catch (const api::ApiError&) {
    throw bad();
  }
  if (maker && maker->empty()) maker.reset();
  if (standardDose && standardDose->empty()) standardDose.reset();
  // Any cost given, even 0, needs money.
  if (cost) api::requireMoney(actor, "Only people who see money can enter a cost.");
  if (!sql_.one("SELECT id FROM vaccine_protocol_templates WHERE id = ?", {templateId}))
    throw api::invalidRequest("Choose a vaccine from the list.");
  // A lot number may appear once per vaccine on a farm, compared without case, so "ab1" clashes
  // with "AB1" and is refused as duplicate_lot.
  if (sql_.one("SELECT id FROM vaccine_lots WHERE farm_id = ? AND template_id = ? AND lower(lot_number) = lower(?)",
               {actor.farmId, templateId, lotNumber}))
    throw api::apiError(409, "duplicate_lot", "Lot \"" + lotNumber + "\" of this vaccine is already in stock.");
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO vaccine_lots (id, farm_id, template_id, lot_number, manufacturer, expiry_date, "
           "quantity_on_hand, standard_dose, cost, created_at, created_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, actor.farmId, templateId, lotNumber, maker, expiry, quantity, standardDose,
            cost ? db::Value(fields::storeRound(*cost)) : db::Value(), isoMoment(clock_.nowMillis()), actor.userId});
  return id;
}

}  // namespace velmora::health
