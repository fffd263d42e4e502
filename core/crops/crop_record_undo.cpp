// Undoing a crop record: a new row, dated as its record so that every
// period sums the two to nothing, cancels it, and its entry is reversed
// (or, for a cost whose money has already left the field, answered by an
// adjustment). Both rows stay.
#include "core/api/api_error.h"
#include "core/crops/crop_rows.h"
#include "core/crops/crop_service.h"
#include "core/finance/ledger.h"
#include "core/finance/parties.h"
#include "core/finance/record_postings.h"

namespace velmora::crops {

namespace {

// Ties a record type to its table and to the column through which an undo row names the record it
// cancels; a row with that column set is itself an undo.
struct Kind {
  const char* type;
  const char* table;
  const char* undoLink;
};
// undo and undoByEntry splice these strings into SQL, and undoByEntry searches the tables in this
// order.
constexpr Kind kKinds[] = {{"cost", "crop_costs", "reverses_cost_id"},
                           {"cut", "crop_cuts", "reverses_cut_id"},
                           {"sale", "crop_sales", "reverses_sale_id"}};

// Any other type, such as "harvest", fails with 400 "Invalid record" before a row is read.
const Kind& kindOf(const std::string& type) {
  for (const auto& k : kKinds)
    if (type == k.type) return k;
  throw api::invalidRequest("Invalid record");
}

std::optional<double> optNumber(const json& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}
db::Value negated(const json& v) { return v.is_number() ? db::Value(-v.get<double>()) : db::Value(); }

// Negates each numeric amount of the stored JSON text, so {"water":3000} becomes {"water":-3000}.
// A non-string, unparsable text or non-object gives {}, and non-numeric amounts are dropped.
json negatedReleased(const json& stored) {
  json out = json::object();
  if (!stored.is_string()) return out;
  json parsed = json::parse(stored.get<std::string>(), nullptr, false);
  if (!parsed.is_object()) return out;
  for (auto& [category, amount] : parsed.items())
    if (amount.is_number()) out[category] = -amount.get<double>();
  return out;
}

}  // namespace

// The checks on the record come before any write. Each branch then posts the ledger answer and
// inserts a cancelling row with a fresh id and the sowing's next seq. It returns that id and the
// entry id, or null.
json CropService::undo(const By& by, const std::string& type, const std::string& recordId) {
  const Kind& kind = kindOf(type);
  // Table and column names come from the fixed list above, never from input.
  auto row = sql_.one(std::string("SELECT * FROM ") + kind.table + " WHERE farm_id = ? AND id = ?", {by.farmId, recordId});
  if (!row) throw api::notFound("Record not found");
  const json& r = *row;
  if (optText(r[kind.undoLink])) throw api::invalidRequest("This is already an undo.");
  // A second undo of the same record is 409.
  if (sql_.one(std::string("SELECT id FROM ") + kind.table + " WHERE farm_id = ? AND " + kind.undoLink + " = ? LIMIT 1",
               {by.farmId, recordId}))
    throw api::apiError(409, "already_reversed", "This record is already undone.");

  const Sowing s = requireSowing(sql_, by.farmId, text(r["sowing_id"]));
  finance::Ledger ledger(sql_, clock_, ids_);
  finance::RecordPostings postings(ledger);
  const finance::RecordBy rb{by.farmId, by.user};
  const std::string now = isoMoment(clock_.nowMillis());
  const std::string id = ids_.newId();
  // A record without an entry gets no ledger answer, and its undo row stores a null entry_id.
  // Otherwise the record's entry is reversed on the caller's day.
  auto reverse = [&](const char* reason) -> std::optional<std::string> {
    if (!optText(r["entry_id"])) return std::nullopt;
    return postings.undo(rb, text(r["entry_id"]), by.today, reason);
  };

  std::optional<std::string> entry;
  if (type == "cost") {
    // The cost counts as released when it was posted as a direct expense. It also counts when a
    // standing cut (neither an undo nor undone) follows it in seq order, because that cut took it
    // out of the field.
    const bool released =
        number(r["direct_expense"]) != 0 ||
        sql_.one("SELECT c.id FROM crop_cuts c WHERE c.farm_id = ?1 AND c.sowing_id = ?2 AND c.seq > ?3 "
                 "AND c.reverses_cut_id IS NULL AND NOT EXISTS (SELECT 1 FROM crop_cuts u WHERE u.farm_id = ?1 "
                 "AND u.reverses_cut_id = c.id) LIMIT 1",
                 {by.farmId, s.id, static_cast<long long>(number(r["seq"]))})
            .has_value();
    // A reversal would return money the field no longer holds, so an adjustment is built from the
    // cost's own details. The party name stays empty if the party is no longer on the farm.
    if (released) {
      std::optional<std::string> partyId = optText(r["party_id"]);
      std::string partyName;
      if (partyId)
        if (auto p = finance::Parties(sql_, clock_, ids_).find(by.farmId, *partyId)) partyName = text((*p)["name"]);
      finance::CropCost c{{s.id, "", text(r["cost_date"]), sowingLabel(s)},
                          text(r["category"]), "", text(r["item"]), optNumber(r["quantity"]), text(r["unit"]),
                          finance::toCents(number(r["amount"])), text(r["paid"]), partyId, partyName, true};
      entry = postings.cropCostUndoAdjustment(rb, c, by.today);
    } else {
      entry = reverse("Crop cost undone");
    }
    // The undo keeps cost_date, so every period nets the pair to zero. Quantity and amount are
    // negated, rate is kept, and direct_expense records which path was taken.
    sql_.run("INSERT INTO crop_costs (id, farm_id, sowing_id, step_id, seq, cost_date, category, item, quantity, unit, "
             "rate, amount, paid, party_id, note, direct_expense, entry_id, reverses_cost_id, created_by, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Undo', ?, ?, ?, ?, ?)",
             {id, by.farmId, s.id, optText(r["step_id"]), nextSeq(sql_, by.farmId, s.id), text(r["cost_date"]), text(r["category"]),
              text(r["item"]), negated(r["quantity"]), optText(r["unit"]), optNumber(r["rate"]), negated(r["amount"]),
              text(r["paid"]), optText(r["party_id"]), released, entry, recordId, by.user, now});
  } else if (type == "cut") {
    // Cuts are undone newest first. Undo rows and undone cuts don't count, so once the last cut is
    // undone the one before it becomes the newest.
    if (sql_.one("SELECT c.id FROM crop_cuts c WHERE c.farm_id = ?1 AND c.sowing_id = ?2 AND c.seq > ?3 "
                 "AND c.reverses_cut_id IS NULL AND NOT EXISTS (SELECT 1 FROM crop_cuts u WHERE u.farm_id = ?1 "
                 "AND u.reverses_cut_id = c.id) LIMIT 1",
                 {by.farmId, s.id, static_cast<long long>(number(r["seq"]))}))
      throw api::apiError(409, "not_latest", "Undo the later cut first.");
    entry = reverse("Cut undone");
    // The undo row is never final. Kind and cut_on are kept, and the released map and total are
    // negated so the pair nets to zero.
    sql_.run("INSERT INTO crop_cuts (id, farm_id, sowing_id, seq, kind, cut_on, kg, qty_entered, unit_entered, final, "
             "note, released, released_total, entry_id, reverses_cut_id, created_by, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'Undo', ?, ?, ?, ?, ?, ?)",
             {id, by.farmId, s.id, nextSeq(sql_, by.farmId, s.id), text(r["kind"]), text(r["cut_on"]), negated(r["kg"]),
              negated(r["qty_entered"]), optText(r["unit_entered"]), negatedReleased(r["released"]).dump(),
              negated(r["released_total"]), entry, recordId, by.user, now});
    // Undoing a loss or a final cut reopens the sowing.
    const bool wasLoss = text(r["kind"]) == "loss";
    if (wasLoss || number(r["final"]) != 0)
      sql_.run("UPDATE crop_sowings SET status = 'active', ended_on = NULL WHERE id = ?", {s.id});
    // abandon marks no step, so only a real cut gives one back. The latest done cut step returns
    // to planned, mirroring addCut, which marks the earliest planned one done.
    if (!wasLoss)
      if (auto step = sql_.one("SELECT id FROM crop_steps WHERE farm_id = ? AND sowing_id = ? AND status = 'done' "
                               "AND kind = 'cut' ORDER BY day_offset DESC, step_no DESC LIMIT 1",
                               {by.farmId, s.id}))
        sql_.run("UPDATE crop_steps SET status = 'planned', done_on = NULL WHERE id = ?", {text((*step)["id"])});
  } else {
    entry = reverse("Sale undone");
    sql_.run("INSERT INTO crop_sales (id, farm_id, sowing_id, sold_on, what, kg, amount, paid, party_id, note, "
             "entry_id, reverses_sale_id, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Undo', ?, ?, ?, ?)",
             {id, by.farmId, s.id, text(r["sold_on"]), text(r["what"]), negated(r["kg"]), negated(r["amount"]), text(r["paid"]),
              optText(r["party_id"]), entry, recordId, by.user, now});
  }
  return json{{"id", id}, {"entryId", entry ? json(*entry) : json(nullptr)}};
}

// Finds the crop record that posted a ledger entry, matching entry ids without regard to case
// across costs, cuts, then sales. Returns nullopt when no record carries it.
std::optional<json> CropService::undoByEntry(const By& by, const std::string& entryId) {
  for (const auto& k : kKinds) {
    auto r = sql_.one(std::string("SELECT id, ") + k.undoLink + " AS undoes FROM " + k.table +
                          " WHERE farm_id = ? AND lower(entry_id) = lower(?) LIMIT 1",
                      {by.farmId, entryId});
    if (!r) continue;
    // The entry of an undo row is refused rather than undone, so the books cannot reopen a
    // cancelled record.
    if (optText((*r)["undoes"])) throw api::invalidRequest("This entry is itself the undo of a crop record.");
    return undo(by, k.type, text((*r)["id"]));
  }
  return std::nullopt;
}

}  // namespace velmora::crops
