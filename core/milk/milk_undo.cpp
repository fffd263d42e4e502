/*
 * Undoes milk deliveries and payment slips. Each one finds its record by farm and case-insensitive
 * id, and refuses a record that is missing or already undone. It then reverses the record's ledger
 * entry when there is one, and stamps undone_at with the reversing entry's id. A delivery is
 * refused while a live slip for the same party covers its day. The registered handlers let the
 * books' generic undo reach these same paths.
 */
#include "core/milk/milk_undo.h"

#include "core/api/api_error.h"
#include "core/util/ids.h"

namespace velmora::milk {

using finance::Ledger;
using finance::RecordBy;
using finance::Undone;
using finance::UndoTarget;

namespace {

api::ApiError recordNotFound() { return api::notFound("Record not found"); }
api::ApiError alreadyUndone() { return api::apiError(409, "already_reversed", "This is already undone."); }

// A missing or NULL field reads as empty, so a NULL undone_at means the record is still live.
std::string text(const json& v) { return v.is_string() ? v.get<std::string>() : ""; }

// Ids match whatever their letter case.
bool sameId(const std::string& a, const std::string& b) { return toLower(a) == toLower(b); }

// Reverses the record's entry when it has one, then marks the record.
Undone undoRecord(Ledger& ledger, const RecordBy& by, const char* table, const json& row, const std::string& today,
                  const std::string& now, const char* reason) {
  std::optional<std::string> rev;
  // A record without an entry is only marked, and its undo_entry_id stays NULL.
  if (!text(row["entry_id"]).empty())
    rev = ledger.reverseEntry(by.farmId, text(row["entry_id"]), today, std::string(reason), by.user);
  // The table name is one of two fixed names, never outside input.
  ledger.sql().run(std::string("UPDATE ") + table + " SET undone_at = ?, undo_entry_id = ? WHERE id = ?",
                   {now, rev ? db::Value(*rev) : db::Value(), row["id"].get<std::string>()});
  return {true, rev};
}

std::optional<json> delivery(db::Sql& sql, const std::string& farmId, const std::string& id) {
  // Matched on lower(id), so a caller may send the id in any case.
  return sql.one(
      "SELECT id, party_id, day, entry_id, undone_at FROM milk_deliveries WHERE farm_id = ? AND lower(id) = lower(?)",
      {farmId, id});
}

std::optional<json> slip(db::Sql& sql, const std::string& farmId, const std::string& id) {
  return sql.one("SELECT id, entry_id, undone_at FROM milk_statements WHERE farm_id = ? AND lower(id) = lower(?)",
                 {farmId, id});
}

}  // namespace

Undone undoMilkDelivery(Ledger& ledger, const RecordBy& by, const std::string& deliveryId, const std::string& today,
                        const std::string& now) {
  auto& sql = ledger.sql();
  auto d = delivery(sql, by.farmId, deliveryId);
  if (!d) throw recordNotFound();
  if (!text((*d)["undone_at"]).empty()) throw alreadyUndone();
  // A slip covers the delivery when its period includes the delivery's day, it is not undone, and
  // it belongs to the same party, in any case.
  if (sql.one("SELECT id FROM milk_statements WHERE farm_id = ? AND lower(party_id) = lower(?) AND undone_at IS NULL "
              "AND period_from <= ? AND period_to >= ? LIMIT 1",
              {by.farmId, text((*d)["party_id"]), text((*d)["day"]), text((*d)["day"])}))
    throw api::invalidRequest("This delivery is on a payment slip. Undo the slip first.");
  // The stored id is used from here on, not the caller's spelling of it.
  return undoRecord(ledger, by, "milk_deliveries", *d, today, now, "Milk delivery undone");
}

Undone undoPaymentSlip(Ledger& ledger, const RecordBy& by, const std::string& slipId, const std::string& today,
                       const std::string& now) {
  auto s = slip(ledger.sql(), by.farmId, slipId);
  if (!s) throw recordNotFound();
  if (!text((*s)["undone_at"]).empty()) throw alreadyUndone();
  return undoRecord(ledger, by, "milk_statements", *s, today, now, "Payment slip undone");
}

void addUndoHandlers(finance::UndoHandlers& handlers) {
  // Only the record's own entry undoes the record; its reversal (which
  // carries the same source) takes the plain path and is refused there.
  handlers.add("milk_delivery", [](Ledger& ledger, const RecordBy& by, const UndoTarget& t) -> Undone {
    auto d = delivery(ledger.sql(), by.farmId, t.sourceId);
    // Any entry other than the record's own answers a default Undone.
    if (!d || !sameId(text((*d)["entry_id"]), t.entryId)) return {};
    // The found record's own id is passed on, so the lookup inside matches it again.
    return undoMilkDelivery(ledger, by, text((*d)["id"]), t.today, t.now);
  });
  handlers.add("milk_statement", [](Ledger& ledger, const RecordBy& by, const UndoTarget& t) -> Undone {
    auto s = slip(ledger.sql(), by.farmId, t.sourceId);
    if (!s || !sameId(text((*s)["entry_id"]), t.entryId)) return {};
    return undoPaymentSlip(ledger, by, text((*s)["id"]), t.today, t.now);
  });
}

}  // namespace velmora::milk
