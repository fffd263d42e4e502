/*
 * Undoes the farm record behind a finance entry, working on the Ledger's own Sql.
 * `undoLinkedRecord` looks the entry up in three places, in this order: the three crop tables,
 * feed moves, then milk deliveries and payment slips. It refuses crop and feed entries and hands
 * milk ones to `undoMilkDelivery` or `undoPaymentSlip`. Both of those check the record first and
 * then call `undoRecord`, which reverses any entry and stamps the row with `undone_at` and the
 * reversal's id.
 */
#include "core/finance/record_undo.h"

#include "core/api/api_error.h"

namespace velmora::finance {

namespace {

api::ApiError recordNotFound() { return api::notFound("Record not found"); }
api::ApiError alreadyUndone() { return api::apiError(409, "already_reversed", "This is already undone."); }

// A null or non-string value reads as empty, so a NULL undone_at or entry_id counts as unset.
std::string text(const json& v) { return v.is_string() ? v.get<std::string>() : ""; }

// Reverses the record's entry when it has one, then marks the record.
Undone undoRecord(Ledger& ledger, const RecordBy& by, const char* table, const json& row, const std::string& today,
                  const std::string& now, const char* reason) {
  // A record without an entry is still marked undone, and its undo_entry_id is set to NULL.
  std::optional<std::string> rev;
  if (!text(row["entry_id"]).empty())
    rev = ledger.reverseEntry(by.farmId, text(row["entry_id"]), today, std::string(reason), by.user);
  // The table name is one of two fixed names, never outside input.
  ledger.sql().run(std::string("UPDATE ") + table + " SET undone_at = ?, undo_entry_id = ? WHERE id = ?",
                   {now, rev ? db::Value(*rev) : db::Value(), row["id"].get<std::string>()});
  // `handled` is true even when there was no entry to reverse.
  return {true, rev};
}

}  // namespace

Undone undoMilkDelivery(Ledger& ledger, const RecordBy& by, const std::string& deliveryId, const std::string& today,
                        const std::string& now) {
  auto& sql = ledger.sql();
  auto d = sql.one("SELECT id, party_id, day, entry_id, undone_at FROM milk_deliveries WHERE farm_id = ? AND id = ?",
                   {by.farmId, deliveryId});
  if (!d) throw recordNotFound();
  // The already-undone check comes before the slip check, so a repeated undo always answers 409.
  if (!text((*d)["undone_at"]).empty()) throw alreadyUndone();
  // A slip blocks the undo when it is for the same party, compared without regard to case, is not
  // undone, and its period includes the delivery's day at both ends. The day and period bounds are
  // compared as text.
  if (sql.one("SELECT id FROM milk_statements WHERE farm_id = ? AND lower(party_id) = lower(?) AND undone_at IS NULL "
              "AND period_from <= ? AND period_to >= ? LIMIT 1",
              {by.farmId, text((*d)["party_id"]), text((*d)["day"]), text((*d)["day"])}))
    throw api::invalidRequest("This delivery is on a payment slip. Undo the slip first.");
  return undoRecord(ledger, by, "milk_deliveries", *d, today, now, "Milk delivery undone");
}

Undone undoPaymentSlip(Ledger& ledger, const RecordBy& by, const std::string& slipId, const std::string& today,
                       const std::string& now) {
  auto s = ledger.sql().one("SELECT id, entry_id, undone_at FROM milk_statements WHERE farm_id = ? AND id = ?",
                            {by.farmId, slipId});
  if (!s) throw recordNotFound();
  if (!text((*s)["undone_at"]).empty()) throw alreadyUndone();
  // Undoing a slip does not check the deliveries it covers.
  return undoRecord(ledger, by, "milk_statements", *s, today, now, "Payment slip undone");
}

Undone undoLinkedRecord(Ledger& ledger, const RecordBy& by, const std::string& entryId, const std::string& today,
                        const std::string& now) {
  auto& sql = ledger.sql();
  const db::Params key{by.farmId, entryId};
  // Each crop table is paired with the column that names the record a row reverses.
  for (const auto& [table, undoLink] : {std::pair{"crop_costs", "reverses_cost_id"},
                                        std::pair{"crop_cuts", "reverses_cut_id"},
                                        std::pair{"crop_sales", "reverses_sale_id"}}) {
    auto row = sql.one(std::string("SELECT ") + undoLink + " AS undoes FROM " + table +
                           " WHERE farm_id = ? AND lower(entry_id) = lower(?) LIMIT 1",
                       key);
    // Only the first matching row per table is read.
    if (!row) continue;
    if (!text((*row)["undoes"]).empty())
      throw api::invalidRequest("This entry is itself the undo of a crop record.");
    // The crop record's undo also restores what the field holds and the
    // sowing's state; only the crop's own undo does all of that.
    throw api::invalidRequest("This entry belongs to a crop record. Undo it on the crop's page.");
  }
  if (sql.one("SELECT id FROM feed_moves WHERE farm_id = ? AND lower(entry_id) = lower(?) LIMIT 1", key))
    throw api::apiError(409, "linked_to_feed_store",
                        "This entry belongs to a Feed store record. Undo it in the Feed store (or the TMR feeding "
                        "that made it).");
  // This lookup finds only the delivery's id. `undoMilkDelivery` reads the row again by that id
  // and runs all of its checks.
  if (auto d = sql.one("SELECT id FROM milk_deliveries WHERE farm_id = ? AND lower(entry_id) = lower(?) LIMIT 1", key))
    return undoMilkDelivery(ledger, by, text((*d)["id"]), today, now);
  if (auto s = sql.one("SELECT id FROM milk_statements WHERE farm_id = ? AND lower(entry_id) = lower(?) LIMIT 1", key))
    return undoPaymentSlip(ledger, by, text((*s)["id"]), today, now);
  // An entry that no record owns answers handled false with no id.
  return {};
}

}  // namespace velmora::finance
