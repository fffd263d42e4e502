/*
 * Turns JSON request bodies for the crop setup and record routes into the typed inputs of
 * crop_inputs.h, and refuses on the first field that fails. readSetup and readRecord pick a branch
 * by the "action" string and fill only that branch's member. The other members keep their
 * defaults. readSetup calls readBudget for the "budget" action. The unnamed-namespace helpers wrap
 * a fields::Reader with checks it does not make itself: strictly positive numbers, catalogue step
 * kinds and categories, and yes/no flags read straight from the raw json.
 */
#include "core/crops/crop_input.h"

#include <initializer_list>

#include "core/api/api_error.h"
#include "core/crops/catalogue.h"
#include "core/util/record_fields.h"

namespace velmora::crops {

namespace {

using fields::Reader;
using fields::refuse;
using Names = std::initializer_list<const char*>;

// "Above 0" and "at most": the reader takes both ends, so 0 is refused here.
double positive(const Reader& f, const char* key, int places, double max) {
  // The reader's range includes both ends, so this takes 0 to max and then turns 0 away. With two
  // places, 0 is refused and 0.01 passes.
  const double v = f.decimal(key, places, 0, max);
  if (v <= 0) refuse(key);
  return v;
}
// Same rule for an optional value. Absence stays nullopt, but a sent 0 is refused rather than
// treated as missing.
std::optional<double> optPositive(const Reader& f, const char* key, int places, double max) {
  auto v = f.optDecimal(key, places, 0, max);
  if (v && *v <= 0) refuse(key);
  return v;
}
// Yes or no: true, false, 1 or 0; `fallback` when absent.
bool yesNo(const json& b, const char* key, bool fallback) {
  // A missing key and an explicit null both give the fallback, so "is_active": null keeps a field
  // active.
  if (!b.contains(key) || b[key].is_null()) return fallback;
  const json& v = b[key];
  if (v.is_boolean()) return v.get<bool>();
  // Only the integers 0 and 1 count. A 2, a string such as "true", or 1.0 held as a float falls
  // through to refusal.
  if (v.is_number_integer() && (v.get<long long>() == 0 || v.get<long long>() == 1)) return v.get<long long>() == 1;
  // No value is returned after this call, so refuse must not return here.
  refuse(key);
}
int dayOffset(const Reader& f) {
  // The optional form is read and absence is refused by hand, so a step must carry an offset
  // between -120 and 1500 days.
  auto d = f.optWhole("day_offset", -120, 1500);
  if (!d) refuse("day_offset");
  return *d;
}
// Only the length (1 to 40) is checked here; planSowing checks the name against the catalogue.
std::string catalogueCrop(const Reader& f) { return f.text("crop", 1, 40); }
std::string stepKind(const Reader& f, const char* key) {
  const std::string k = f.text(key, 1, 20);
  if (!isStepKind(k)) refuse(key);
  return k;
}
std::string category(const Reader& f, const char* key) {
  const std::string k = f.text(key, 1, 20);
  if (!isCategory(k)) refuse(key);
  return k;
}

// A missing id means a new field. Tenure must be owned or leased, water defaults to canal and
// is_active to true. Rent may be 0, unlike acres.
FieldIn readField(const json& b, const Reader& f) {
  FieldIn in;
  in.id = f.optId("id");
  in.name = f.text("name", 1, 60);
  in.acres = positive(f, "acres", 2, 100000);
  in.tenure = f.oneOf("tenure", Names{"owned", "leased"});
  in.rentPerAcreYear = f.optDecimal("rent_per_acre_year", 2, 0, 10000000);
  in.water = f.oneOf("water", Names{"canal", "tubewell", "both", "other"}, "canal");
  in.active = yesNo(b, "is_active", true);
  return in;
}

SowingIn readSowing(const Reader& f) {
  SowingIn in;
  in.fieldId = f.id("field_id");
  in.crop = catalogueCrop(f);
  in.acres = positive(f, "acres", 2, 100000);
  in.plannedSowOn = f.date("planned_sow_on");
  in.expectedTPerAcre = optPositive(f, "expected_t_per_acre", 2, 500);
  in.seasonLabel = f.optText("season_label", 30);
  // An empty label counts as not sent, so planSowing derives one from the sow date and crop.
  if (in.seasonLabel && in.seasonLabel->empty()) in.seasonLabel.reset();
  in.notes = f.optNote("notes", 200);
  return in;
}

SowingChange readChange(const Reader& f) {
  SowingChange in;
  in.sowingId = f.id("sowing_id");
  in.plannedSowOn = f.optDate("planned_sow_on");
  // present is kept apart from the value so that a sent null clears the harvest date in
  // editSowing. An absent key leaves the date alone.
  in.setHarvest = f.present("planned_harvest_on");
  in.plannedHarvestOn = f.optDate("planned_harvest_on");
  in.acres = optPositive(f, "acres", 2, 100000);
  in.expectedTPerAcre = optPositive(f, "expected_t_per_acre", 2, 500);
  // A sent label must be 1 to 30 characters, so unlike readSowing an empty one is refused rather
  // than dropped.
  if (f.has("season_label")) in.seasonLabel = f.text("season_label", 1, 30);
  // As with the harvest date, notes sent as null clear the stored notes.
  in.setNotes = f.present("notes");
  in.notes = f.optNote("notes", 200);
  return in;
}

CostIn readCost(const Reader& f) {
  CostIn in;
  in.key = f.id("key");
  in.date = f.date("date");
  in.sowingId = f.id("sowing_id");
  in.stepId = f.optId("step_id");
  in.category = category(f, "category");
  in.item = f.text("item", 1, 80);
  in.quantity = optPositive(f, "quantity", 2, 10000000);
  if (f.has("unit")) in.unit = f.text("unit", 1, 20);
  in.rate = f.optDecimal("rate", 2, 0, 100000000);
  // The amount must be above 0, while rate may be 0 and quantity may be absent.
  in.amount = positive(f, "amount", 2, 100000000);
  in.paid = f.oneOf("paid", Names{"cash", "bank", "wallet", "credit"});
  in.partyId = f.optId("party_id");
  in.note = f.optNote("note", 200);
  return in;
}

CutIn readCut(const json& b, const Reader& f) {
  CutIn in;
  in.key = f.id("key");
  in.date = f.date("date");
  in.sowingId = f.id("sowing_id");
  // kg may be 0 here, unlike amounts. The overview counts a cut as done only when its kg is above
  // 0.
  in.kg = f.decimal("kg", 2, 0, 100000000);
  in.qtyEntered = f.optDecimal("qty_entered", 2, 0, 100000000);
  in.unitEntered = f.optText("unit_entered", 20);
  in.final = yesNo(b, "final", false);
  in.note = f.optNote("note", 200);
  return in;
}

SaleIn readSale(const Reader& f) {
  SaleIn in;
  in.key = f.id("key");
  in.date = f.date("date");
  in.sowingId = f.id("sowing_id");
  in.what = f.oneOf("what", Names{"fodder", "grain", "straw"});
  in.kg = f.optDecimal("kg", 2, 0, 100000000);
  in.amount = positive(f, "amount", 2, 100000000);
  // Sales take "account" where costs take "credit".
  in.paid = f.oneOf("paid", Names{"cash", "bank", "wallet", "account"});
  in.partyId = f.optId("party_id");
  in.note = f.optNote("note", 200);
  return in;
}

}  // namespace

BudgetIn readBudget(const json& b) {
  const Reader f(b);
  BudgetIn in;
  in.id = f.optId("id");
  in.crop = catalogueCrop(f);
  in.seasonLabel = f.text("season_label", 1, 30);
  in.plannedSowOn = f.date("planned_sow_on");
  in.acres = positive(f, "acres", 2, 100000);
  in.targetTPerAcre = positive(f, "target_t_per_acre", 2, 500);
  in.notes = f.optNote("notes", 200);
  // An empty array passes. A non-array or a 101st line refuses under "lines".
  if (!b.contains("lines") || !b["lines"].is_array() || b["lines"].size() > 100) refuse("lines");
  for (const auto& l : b["lines"]) {
    if (!l.is_object()) refuse("lines");
    const Reader lf(l);
    // Braced initialisation runs left to right, so the first failing key of a line is the one
    // refused. A line without day_offset gets 0.
    in.lines.push_back({category(lf, "category"), lf.text("item", 1, 80), lf.text("unit", 1, 20),
                        lf.decimal("qty_per_acre", 3, 0, 100000), lf.decimal("rate", 2, 0, 100000000),
                        lf.optWhole("day_offset", -120, 1500).value_or(0)});
  }
  return in;
}

SetupIn readSetup(const json& b) {
  const Reader f(b);
  SetupIn in;
  // Any other action is refused here, so the final else below handles only delete_budget.
  in.action = f.oneOf("action", Names{"field", "sowing", "copy_season", "edit_sowing", "delete_sowing", "add_step",
                                      "sown", "step", "budget", "delete_budget"});
  const std::string& a = in.action;
  // id and date are shared by several actions, as the header notes on SetupIn.
  if (a == "field") in.field = readField(b, f);
  else if (a == "sowing") in.sowing = readSowing(f);
  else if (a == "copy_season") in.id = f.text("from", 1, 30);
  else if (a == "edit_sowing") in.change = readChange(f);
  else if (a == "delete_sowing") in.id = f.id("sowing_id");
  else if (a == "add_step")
    in.step = {f.id("sowing_id"), f.text("label", 1, 120), stepKind(f, "kind"), dayOffset(f)};
  else if (a == "sown") {
    in.id = f.id("sowing_id");
    in.date = f.date("date");
  } else if (a == "step")
    in.stepStatus = {f.id("step_id"), f.oneOf("status", Names{"planned", "done", "skipped"}), f.optDate("date")};
  else if (a == "budget") in.budget = readBudget(b);
  else in.id = f.id("id");
  return in;
}

// readRecord accepts only four actions, so the last return covers abandon.
const std::string& RecordIn::date() const {
  if (action == "cost") return cost.date;
  if (action == "cut") return cut.date;
  if (action == "sale") return sale.date;
  return abandon.date;
}

RecordIn readRecord(const json& b) {
  const Reader f(b);
  RecordIn in;
  in.action = f.oneOf("action", Names{"cost", "cut", "sale", "abandon"});
  if (in.action == "cost") in.cost = readCost(f);
  else if (in.action == "cut") in.cut = readCut(b, f);
  else if (in.action == "sale") in.sale = readSale(f);
  else in.abandon = {f.id("key"), f.date("date"), f.id("sowing_id"), f.optNote("note", 200)};
  return in;
}

}  // namespace velmora::crops
