// Records of a crop: its costs, cuts, sales and its end as a failed crop.
// Each posts its entry in the same transaction as its row.
#include "core/api/api_error.h"
#include "core/crops/catalogue.h"
#include "core/crops/crop_rows.h"
#include "core/crops/crop_service.h"
#include "core/finance/ledger.h"
#include "core/finance/parties.h"
#include "core/finance/record_postings.h"
#include "core/util/record_fields.h"

namespace velmora::crops {

using finance::Cents;

namespace {

// The record (cost, cut or sale) of the farm that already carries this key
// as its id or its request key: its table and sowing.
struct Found {
  std::string table, sowingId;
};
// Checks costs, cuts, then sales and returns the first hit. The key is matched against either id
// or request_key, so a key used on any record of the farm is found.
std::optional<Found> recordWithKey(db::Sql& sql, const std::string& farmId, const std::string& key) {
  for (const char* table : {"crop_costs", "crop_cuts", "crop_sales"}) {
    // Fixed table names only; the key is bound.
    auto r = sql.one(std::string("SELECT sowing_id FROM ") + table +
                         " WHERE farm_id = ? AND (id = ? OR request_key = ?) LIMIT 1",
                     {farmId, key, key});
    if (r) return Found{table, text((*r)["sowing_id"])};
  }
  return std::nullopt;
}

// Replays get this answer before the sowing, party or ledger is touched.
json duplicateAnswer() { return json{{"duplicate", true}}; }

// The party's name when it is on the farm; 400 "That {kind} is not on this farm." otherwise.
std::string partyName(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId,
                      const std::string& partyId, const char* kind) {
  auto p = finance::Parties(sql, clock, ids).find(farmId, partyId);
  if (!p) throw api::invalidRequest(std::string("That ") + kind + " is not on this farm.");
  return text((*p)["name"]);
}

finance::CropRecord cropRecord(const Sowing& s, const std::string& key, const std::string& date) {
  return finance::CropRecord{s.id, key, date, sowingLabel(s)};
}

// Turns held cents into (category, amount) pairs in catalogue order, with unknown categories after
// them in the map's key order. Categories held at zero or less are left out, so they appear
// neither in the posting nor in the stored released map.
std::vector<std::pair<std::string, double>> heldList(const std::map<std::string, Cents>& held) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& c : costCategories()) {
    auto it = held.find(c.key);
    if (it != held.end() && it->second > 0) out.emplace_back(c.key, finance::fromCents(it->second));
  }
  // Categories outside the list (from another device) are released too.
  for (const auto& [category, cents] : held)
    if (cents > 0 && !isCategory(category)) out.emplace_back(category, finance::fromCents(cents));
  return out;
}

}  // namespace

json CropService::addCost(const By& by, const CostIn& in) {
  // A replayed key returns before any validation, so a repeat with changed fields still counts as
  // a duplicate.
  if (recordWithKey(sql_, by.farmId, in.key)) return duplicateAnswer();
  const Sowing s = requireSowing(sql_, by.farmId, in.sowingId);
  std::optional<json> step;
  // A given step must belong to this sowing. Its status and done_on are kept to decide the update
  // after the insert.
  if (in.stepId) {
    step = sql_.one("SELECT id, status, done_on FROM crop_steps WHERE farm_id = ? AND sowing_id = ? AND id = ?",
                    {by.farmId, s.id, *in.stepId});
    if (!step) throw api::invalidRequest("That step is not on this crop.");
  }
  std::string supplier;
  // The supplier is checked before the credit rule, so an unknown party fails as not on this farm
  // even when paid on credit.
  if (in.partyId) supplier = partyName(sql_, clock_, ids_, by.farmId, *in.partyId, "supplier");
  if (in.paid == "credit" && !in.partyId) throw api::invalidRequest("Choose the supplier you will pay later.");
  // A cost on an ended crop goes straight to expense instead of into the field. direct_expense
  // stores this, and undo later reads it.
  const bool direct = s.ended();

  finance::Ledger ledger(sql_, clock_, ids_);
  finance::CropCost c{cropRecord(s, in.key, in.date), in.category, categoryLabel(in.category), in.item, in.quantity,
                      in.unit.value_or(""), finance::toCents(in.amount), in.paid, in.partyId, supplier, direct};
  // The entry is posted first so the row can store its id.
  const auto entry = finance::RecordPostings(ledger).cropCost({by.farmId, by.user}, c);

  const std::string id = ids_.newId();
  sql_.run("INSERT INTO crop_costs (id, farm_id, sowing_id, step_id, seq, cost_date, category, item, quantity, unit, "
           "rate, amount, paid, party_id, note, direct_expense, entry_id, request_key, created_by, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, by.farmId, s.id, in.stepId, nextSeq(sql_, by.farmId, s.id), in.date, in.category, in.item,
            in.quantity, in.unit, in.rate, in.amount, in.paid, in.partyId, in.note, direct, entry, in.key, by.user,
            isoMoment(clock_.nowMillis())});
  // A step already done keeps its day. Any other step takes its existing done_on if it has one,
  // else the cost date.
  if (step && text((*step)["status"]) != "done")
    sql_.run("UPDATE crop_steps SET status = 'done', done_on = ? WHERE id = ?",
             {optText((*step)["done_on"]).value_or(in.date), text((*step)["id"])});
  return json{{"id", id}, {"entryId", entry ? json(*entry) : json(nullptr)}, {"direct", direct}};
}

json CropService::addCut(const By& by, const CutIn& in, bool seesMoney) {
  // A cut's id is its key, so only an existing cut on the same sowing is a replay. A cost or a
  // sale with that key, or a cut on another crop, is 409 id_conflict.
  if (auto found = recordWithKey(sql_, by.farmId, in.key)) {
    if (found->table == "crop_cuts" && found->sowingId == in.sowingId) return duplicateAnswer();
    throw api::apiError(409, "id_conflict", "This record id is already used.");
  }
  const Sowing s = requireSowing(sql_, by.farmId, in.sowingId);
  if (s.ended()) throw api::invalidRequest("This crop is finished.");

  // Everything the field still holds for the sowing is released by this cut, final or not. Costs
  // of 5000, 18000 and 32000 before a first cut make it release 55000.
  const auto held = heldList(heldCents(sql_, by.farmId, s.id));
  finance::Ledger ledger(sql_, clock_, ids_);
  const auto entry = finance::RecordPostings(ledger).cropRelease({by.farmId, by.user}, cropRecord(s, in.key, in.date),
                                                                  held, false, in.final, in.kg, "");
  // released stores each category's amount as JSON and released_total their sum, added up in
  // cents, so undo can negate both.
  json released = json::object();
  Cents total = 0;
  for (const auto& [category, amount] : held) {
    released[category] = amount;
    total += finance::toCents(amount);
  }
  sql_.run("INSERT INTO crop_cuts (id, farm_id, sowing_id, seq, kind, cut_on, kg, qty_entered, unit_entered, final, "
           "note, request_key, released, released_total, entry_id, created_by, created_at) "
           "VALUES (?, ?, ?, ?, 'cut', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {in.key, by.farmId, s.id, nextSeq(sql_, by.farmId, s.id), in.date, in.kg, in.qtyEntered, in.unitEntered,
            in.final, in.note, in.key, released.dump(), finance::fromCents(total), entry, by.user,
            isoMoment(clock_.nowMillis())});
  // A final cut finishes the sowing on the cut's date. Any cut fills a missing sown_on from
  // planned_sow_on.
  sql_.run("UPDATE crop_sowings SET status = ?, ended_on = ?, sown_on = COALESCE(sown_on, planned_sow_on) WHERE id = ?",
           {in.final ? "finished" : "active", in.final ? std::optional<std::string>(in.date) : std::nullopt, s.id});
  // The earliest planned cut step, by day offset then step number, is marked done on the cut's
  // date.
  if (auto step = sql_.one("SELECT id FROM crop_steps WHERE farm_id = ? AND sowing_id = ? AND status = 'planned' "
                           "AND kind = 'cut' ORDER BY day_offset, step_no LIMIT 1",
                           {by.farmId, s.id}))
    sql_.run("UPDATE crop_steps SET status = 'done', done_on = ? WHERE id = ?", {in.date, text((*step)["id"])});
  json out{{"id", in.key}, {"entryId", entry ? json(*entry) : json(nullptr)}};
  // The released total is returned only to callers that see money.
  if (seesMoney) out["released"] = finance::fromCents(total);
  return out;
}

// Records a failed crop as a 'loss' cut. Everything held is released with the loss flag set and
// final true, no kg is recorded, and the sowing becomes abandoned. Unlike addCut, the row gets a
// fresh id and no step is touched.
json CropService::abandon(const By& by, const AbandonIn& in) {
  if (recordWithKey(sql_, by.farmId, in.key)) return duplicateAnswer();
  const Sowing s = requireSowing(sql_, by.farmId, in.sowingId);
  if (s.ended()) throw api::invalidRequest("This crop is already finished.");
  const auto held = heldList(heldCents(sql_, by.farmId, s.id));
  finance::Ledger ledger(sql_, clock_, ids_);
  const auto entry = finance::RecordPostings(ledger).cropRelease(
      {by.farmId, by.user}, cropRecord(s, in.key, in.date), held, true, true, 0, in.note.value_or(""));
  json released = json::object();
  Cents total = 0;
  for (const auto& [category, amount] : held) {
    released[category] = amount;
    total += finance::toCents(amount);
  }
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO crop_cuts (id, farm_id, sowing_id, seq, kind, cut_on, kg, final, note, request_key, released, "
           "released_total, entry_id, created_by, created_at) VALUES (?, ?, ?, ?, 'loss', ?, 0, 1, ?, ?, ?, ?, ?, ?, ?)",
           {id, by.farmId, s.id, nextSeq(sql_, by.farmId, s.id), in.date, in.note, in.key, released.dump(),
            finance::fromCents(total), entry, by.user, isoMoment(clock_.nowMillis())});
  sql_.run("UPDATE crop_sowings SET status = 'abandoned', ended_on = ? WHERE id = ?", {in.date, s.id});
  // writtenOff is returned to every caller, unlike addCut's released.
  return json{{"id", id}, {"entryId", entry ? json(*entry) : json(nullptr)}, {"writtenOff", finance::fromCents(total)}};
}

// A sale is accepted on a finished crop. A sale on account needs a buyer, and that buyer must be
// on the farm.
json CropService::addSale(const By& by, const SaleIn& in) {
  if (recordWithKey(sql_, by.farmId, in.key)) return duplicateAnswer();
  const Sowing s = requireSowing(sql_, by.farmId, in.sowingId);
  std::string buyer;
  if (in.partyId) buyer = partyName(sql_, clock_, ids_, by.farmId, *in.partyId, "buyer");
  if (in.paid == "account" && !in.partyId) throw api::invalidRequest("Choose the buyer who will pay later.");
  finance::Ledger ledger(sql_, clock_, ids_);
  const finance::CropSale sale{cropRecord(s, in.key, in.date), in.what, finance::toCents(in.amount), in.paid,
                               in.partyId, buyer};
  const auto entry = finance::RecordPostings(ledger).cropSale({by.farmId, by.user}, sale);
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO crop_sales (id, farm_id, sowing_id, sold_on, what, kg, amount, paid, party_id, note, entry_id, "
           "request_key, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, by.farmId, s.id, in.date, in.what, in.kg, in.amount, in.paid, in.partyId, in.note, entry, in.key,
            by.user, isoMoment(clock_.nowMillis())});
  return json{{"id", id}, {"entryId", entry ? json(*entry) : json(nullptr)}};
}

}  // namespace velmora::crops
