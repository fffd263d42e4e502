/*
 * Saves milk deliveries to a buyer, lists them, and sums them. record() refuses a future day and
 * answers a repeated request key from the stored row. Otherwise it finds the buyer and prices the
 * milk, from a typed rate or from the rate card in force that day, then checks that the values fit
 * the row. Only then does it insert the delivery. When there is net milk at a positive rate, it
 * posts the delivery to the ledger and links the entry back through entry_id. activeSum adds the
 * deliveries that are not undone, in hundredths.
 */
#include "core/milk/deliveries.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/db/row_shape.h"
#include "core/finance/ledger.h"
#include "core/finance/record_postings.h"
#include "core/milk/milk_buyers.h"
#include "core/milk/rate_cards.h"
#include "core/util/future_day.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"

namespace velmora::milk {

namespace {

// Upper bounds used by checkHoldable for the rate and the amount.
constexpr double kMaxRate = 100000;
constexpr double kAmountLimit = 1e12;

double round2(double v) { return fields::roundPlaces(v, 2); }

// A null or other non-number counts as 0; 9.5 gives 950.
long long hundredthsOf(const json& v) { return v.is_number() ? std::llround(v.get<double>() * 100) : 0; }

// The rate and the solids the delivery is stored with.
Priced priceOf(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId, const Buyer& buyer,
               const DeliveryInput& in) {
  const MilkTest test{in.fat, in.snf, in.lr};
  // A typed rate above 0 wins over the card; a rate of 0 or none falls through to the card.
  if (in.rate && *in.rate > 0) return Priced{round2(*in.rate), solidsOf(test, false)};
  auto card = RateCards(sql, clock, ids).inForce(farmId, buyer.id, in.day);
  if (!card)
    throw api::invalidRequest("No rate card for " + buyer.name +
                              " on this day. Add one under Rate cards, or type the rate.");
  auto priced = priceByCard(*card, test);
  // priceByCard answers either a refusal text or a price, and the refusal becomes the request's
  // error.
  if (auto* refusal = std::get_if<std::string>(&priced)) throw api::invalidRequest(*refusal);
  return std::get<Priced>(priced);
}

// What the delivery row can hold: fat and SNF above 0 and below 20, TS
// below 30; a sane rate and amount.
void checkHoldable(const Priced& p, double amount) {
  // Values are compared after rounding to two places, so a fat of 0.004 counts as 0 and is
  // refused. An absent value passes.
  auto outside = [](const std::optional<double>& v, double below) { return v && (round2(*v) <= 0 || round2(*v) >= below); };
  if (outside(p.solids.fat, 20) || outside(p.solids.snf, 20) || (p.solids.ts && round2(*p.solids.ts) >= 30))
    throw api::invalidRequest(
        "The fat, SNF or lactometer reading gives values the milk record cannot hold. Check the test results.");
  // The rate is refused only above the bound, the amount from the bound up.
  if (p.rate > kMaxRate || amount >= kAmountLimit)
    throw api::invalidRequest("The rate worked out from the rate card is too large. Check the rate card.");
}

}  // namespace

// Looks for an earlier delivery saved with the same request key. Two rows, or a row for another
// party, mean the key is taken, and LIMIT 2 is enough to tell these cases apart. The stored party
// is lowered before it is compared with in.partyId.
std::optional<DeliverySaved> Deliveries::replay(const std::string& farmId, const DeliveryInput& in) {
  const json rows = sql_.all(
      "SELECT id, party_id, rate, amount FROM milk_deliveries WHERE farm_id = ? AND request_key = ? LIMIT 2",
      {farmId, in.key});
  if (rows.empty()) return std::nullopt;
  if (rows.size() != 1 || toLower(rows[0]["party_id"].get<std::string>()) != in.partyId)
    throw api::apiError(409, "id_conflict", "This record id is already used.");
  // A stored rate or amount that is not a number reads as 0, and the result is flagged as
  // replayed.
  return DeliverySaved{rows[0]["id"], rows[0]["rate"].is_number() ? rows[0]["rate"].get<double>() : 0,
                       rows[0]["amount"].is_number() ? rows[0]["amount"].get<double>() : 0, true};
}

DeliverySaved Deliveries::record(const api::Actor& actor, const DeliveryInput& in) {
  // The day check comes before the replay, so a repeat for a future day is refused too.
  if (in.day > latestRecordDay(clock_.nowMillis())) throw api::invalidRequest("The day cannot be in the future.");
  if (auto again = replay(actor.farmId, in)) return *again;
  const Buyer buyer = requireBuyer(sql_, clock_, ids_, actor.farmId, in.partyId);
  const double rejected = in.rejected.value_or(0);
  // Rejected milk may equal the litres, leaving a net of 0.
  if (rejected > in.litres) throw api::invalidRequest("Rejected milk cannot be more than the milk delivered.");

  const Priced priced = priceOf(sql_, clock_, ids_, actor.farmId, buyer, in);
  const double net = round2(in.litres - rejected);
  // For example, 10.25 L net at a rate of 42 gives 430.5.
  const double amount = round2(net * priced.rate);
  checkHoldable(priced, amount);

  const std::string id = ids_.newId();
  const std::string now = isoMoment(clock_.nowMillis());
  sql_.run("INSERT INTO milk_deliveries (id, farm_id, party_id, day, shift, litres, fat, snf, lr, ts, rejected_l, "
           "reject_reason, rate, amount, request_key, created_by, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, actor.farmId, buyer.id, in.day, in.shift, fields::storeRound(in.litres), priced.solids.fat,
            priced.solids.snf, in.lr, priced.solids.ts, fields::storeRound(rejected),
            in.rejectReason && !in.rejectReason->empty() ? db::Value(*in.rejectReason) : db::Value(), priced.rate,
            fields::storeRound(amount), in.key, actor.userId, now});

  // Nothing is posted when the net or the rate is 0. entry_id is set only when the posting returns
  // an entry.
  if (net > 0 && priced.rate > 0) {
    finance::Ledger ledger(sql_, clock_, ids_);
    // The ledger gets the delivered and the rejected litres, not the net.
    finance::Delivery d{id, in.key, buyer.id, buyer.name, in.day, in.shift, in.litres, rejected, priced.rate};
    if (auto entry = finance::RecordPostings(ledger).milkDelivery({actor.farmId, actor.userId}, d))
      sql_.run("UPDATE milk_deliveries SET entry_id = ? WHERE id = ?", {*entry, id});
  }
  return DeliverySaved{id, priced.rate, amount, false};
}

void Deliveries::writeList(JsonOut& out, const std::string& farmId, const std::string& from, const std::string& to) {
  // Newest day first, then newest saved, with id to break ties. `undone` is true for a delivery
  // with an undone_at time.
  db::writeRows(out, sql_,
                "SELECT id, party_id, day, shift, litres, fat, snf, lr, ts, rejected_l AS rejected, reject_reason, rate, "
                "amount, undone_at IS NOT NULL AS undone, entry_id FROM milk_deliveries "
                "WHERE farm_id = ? AND day >= ? AND day <= ? ORDER BY day DESC, created_at DESC, id",
                {farmId, from, to}, db::RowShape{{"undone"}, {}});
}

// Works in hundredths to keep the sum exact. For example, 10.5 L with 0.5 L rejected adds 1050 −
// 50 = 1000. Undone deliveries are left out, and the party is matched on the lowered stored id.
DeliveredSum Deliveries::activeSum(const std::string& farmId, const std::string& partyId, const std::string& from,
                                   const std::string& to) {
  DeliveredSum sum;
  for (const json& r : sql_.all("SELECT litres, rejected_l, amount FROM milk_deliveries WHERE farm_id = ? "
                                "AND day >= ? AND day <= ? AND lower(party_id) = ? AND undone_at IS NULL",
                                {farmId, from, to, partyId})) {
    sum.litres += hundredthsOf(r["litres"]) - hundredthsOf(r["rejected_l"]);
    sum.amount += hundredthsOf(r["amount"]);
  }
  return sum;
}

}  // namespace velmora::milk
