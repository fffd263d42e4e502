/*
 * Records a buyer's payment slip and lists slips with their lines. record checks the dates and
 * answers a replayed request key with the earlier save. It then resolves the buyer, refuses an
 * overlapping period and sums the farm's own deliveries for the period. Next it posts the slip
 * through the ledger and only then writes the slip row and one row per line, carrying the
 * posting's entry id. writeList reads the lines of every slip in a span in one query and nests
 * them under each slip it streams.
 */
#include "core/milk/payment_slips.h"

#include <array>
#include <map>

#include "core/api/api_error.h"
#include "core/finance/ledger.h"
#include "core/finance/record_postings.h"
#include "core/milk/deliveries.h"
#include "core/milk/milk_buyers.h"
#include "core/util/future_day.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"

namespace velmora::milk {

namespace {

// The two lists share no type, so a type has at most one kind.
constexpr std::array kIncentives{"volume_bonus", "quality_bonus", "chilling", "seasonal", "other_incentive"};
constexpr std::array kDeductions{"transport", "testing", "rejection", "advance", "tax", "other_deduction"};

// Delivered sums arrive in hundredths: 1234 becomes 12.34. Used for both litres and amount.
double litresOf(long long hundredths) { return static_cast<double>(hundredths) / 100; }

}  // namespace

std::optional<std::string> slipLineKind(const std::string& type) {
  for (const char* t : kIncentives)
    if (type == t) return "incentive";
  for (const char* t : kDeductions)
    if (type == t) return "deduction";
  return std::nullopt;
}

void PaymentSlips::refuseOverlap(const std::string& farmId, const std::string& buyerName, const SlipInput& in) {
  // Two periods clash when each starts on or before the other ends, so periods sharing only one
  // end day still clash. Undone slips are ignored. Days are compared as text.
  auto other = sql_.one("SELECT period_from, period_to FROM milk_statements WHERE farm_id = ? AND lower(party_id) = ? "
                        "AND undone_at IS NULL AND period_from <= ? AND period_to >= ? ORDER BY period_from LIMIT 1",
                        {farmId, in.partyId, in.periodTo, in.periodFrom});
  if (other)
    throw api::invalidRequest("A slip for " + buyerName + " already covers " +
                              (*other)["period_from"].get<std::string>() + " to " +
                              (*other)["period_to"].get<std::string>() + ". Undo it first or choose another period.");
}

SlipSaved PaymentSlips::record(const api::Actor& actor, const SlipInput& in) {
  // The future check runs before the key lookup, so even a replay with future dates is refused.
  const std::string latest = latestRecordDay(clock_.nowMillis());
  if (in.slipDate > latest || in.periodTo > latest) throw api::invalidRequest("The dates cannot be in the future.");
  // A slip already saved under the same request key is answered again, marked duplicate, with its
  // stored totals, 0 for a total that is not a number. Nothing new is written or posted.
  if (auto saved = sql_.one("SELECT id, our_litres, our_amount FROM milk_statements WHERE farm_id = ? AND "
                            "request_key = ? ORDER BY created_at LIMIT 1",
                            {actor.farmId, in.key}))
    return SlipSaved{(*saved)["id"], (*saved)["our_litres"].is_number() ? (*saved)["our_litres"].get<double>() : 0,
                     (*saved)["our_amount"].is_number() ? (*saved)["our_amount"].get<double>() : 0, true};
  const Buyer buyer = requireBuyer(sql_, clock_, ids_, actor.farmId, in.partyId);
  if (in.periodFrom > in.periodTo) throw api::invalidRequest("The period starts after it ends.");
  refuseOverlap(actor.farmId, buyer.name, in);

  // Sums only the buyer's active deliveries within the slip's period.
  const DeliveredSum ours = Deliveries(sql_, clock_, ids_).activeSum(actor.farmId, buyer.id, in.periodFrom, in.periodTo);
  const std::string id = ids_.newId();
  finance::Slip slip;
  slip.id = id;
  slip.key = in.key;
  slip.buyerId = buyer.id;
  slip.buyerName = buyer.name;
  slip.from = in.periodFrom;
  slip.to = in.periodTo;
  slip.slipDate = in.slipDate;
  slip.slipRef = in.slipRef.value_or("");
  slip.buyerAmount = finance::toCents(in.buyerAmount);
  // Both the buyer's amount and the farm's delivered amount go into the posting as cents.
  slip.deliveredAmount = finance::toCents(litresOf(ours.amount));
  // A line's end day falls back to its own start day before the period end. A line with only from
  // 2025-01-05 covers that single day; a line with neither covers the whole period.
  for (const auto& l : in.lines)
    slip.lines.push_back({l.type, l.label, l.from.value_or(in.periodFrom), l.to.value_or(l.from.value_or(in.periodTo)),
                          finance::toCents(l.amount)});
  slip.received = finance::toCents(in.received);
  // Without a positive amount received, no receiving account is kept, whatever receivedInto says.
  slip.receivedInto = in.received > 0 ? in.receivedInto.value_or("") : "";
  finance::Ledger ledger(sql_, clock_, ids_);
  // The ledger entry is posted before any slip row is written, so its id can be stored on the slip
  // row.
  const std::string entry = finance::RecordPostings(ledger).paymentSlip({actor.farmId, actor.userId}, slip);

  // Absent or empty text is stored as NULL.
  const auto text = [](const std::optional<std::string>& v) { return v && !v->empty() ? db::Value(*v) : db::Value(); };
  sql_.run("INSERT INTO milk_statements (id, farm_id, party_id, period_from, period_to, slip_ref, slip_date, "
           "buyer_litres, buyer_amount, our_litres, our_amount, received, received_into, note, entry_id, "
           "request_key, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, actor.farmId, buyer.id, in.periodFrom, in.periodTo, text(in.slipRef), in.slipDate,
            in.buyerLitres ? db::Value(fields::storeRound(*in.buyerLitres)) : db::Value(),
            fields::storeRound(in.buyerAmount), litresOf(ours.litres), litresOf(ours.amount),
            fields::storeRound(in.received), slip.receivedInto.empty() ? db::Value() : db::Value(slip.receivedInto),
            text(in.note), entry, in.key, actor.userId, isoMoment(clock_.nowMillis())});
  // slip.lines was filled in the same order as in.lines, so index i pairs each input with its
  // posted from and to days. line_no counts from 1, and a type with no kind is stored with an
  // empty kind.
  int no = 0;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const auto& l = in.lines[i];
    const auto& posted = slip.lines[i];
    sql_.run("INSERT INTO milk_statement_lines (id, farm_id, statement_id, line_no, kind, type, label, relates_from, "
             "relates_to, amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {ids_.newId(), actor.farmId, id, ++no, slipLineKind(l.type).value_or(""), l.type, l.label, posted.from,
              posted.to, fields::storeRound(l.amount)});
  }
  // The returned totals are the farm's own deliveries after the hundredths conversion, not the
  // buyer's figures.
  return SlipSaved{id, litresOf(ours.litres), litresOf(ours.amount), false};
}

void PaymentSlips::writeList(JsonOut& out, const std::string& farmId, const std::string& from,
                             const std::string& to) {
  // The lines of the span's slips first (a slip has a handful), then each
  // slip written with its own.
  std::map<std::string, json> linesOf;
  // One query fetches the lines of every slip in the span, undone ones included, grouped by
  // statement id in line order. This saves a query per slip.
  for (json& l : sql_.all("SELECT statement_id, line_no, kind, type, label, relates_from, relates_to, amount "
                          "FROM milk_statement_lines WHERE farm_id = ? AND statement_id IN (SELECT id FROM "
                          "milk_statements WHERE farm_id = ? AND period_from <= ? AND period_to >= ?) "
                          "ORDER BY statement_id, line_no",
                          {farmId, farmId, to, from}))
    linesOf[l["statement_id"].get<std::string>()].push_back(std::move(l));
  out.startArray();
  // The span test is the same overlap rule as refuseOverlap. Undone slips are listed too, with
  // undone true.
  sql_.each("SELECT id, party_id, period_from, period_to, slip_ref, slip_date, buyer_litres, buyer_amount, our_litres, "
            "our_amount, received, received_into, note, undone_at IS NOT NULL AS undone, entry_id FROM milk_statements "
            "WHERE farm_id = ? AND period_from <= ? AND period_to >= ? ORDER BY period_from DESC, created_at DESC, id",
            {farmId, to, from}, [&](const db::Row& r) {
              out.startObject();
              for (int i = 0; i < r.width(); ++i) {
                out.key(r.name(i));
                // The SQL comparison yields 0 or 1, which is written out as a JSON boolean.
                if (r.name(i) == "undone") out.boolean(r.integer(i) == 1);
                else r.write(out, i);
              }
              out.key("lines");
              // Column 0 is the slip id, which keys the lines map; a slip with no lines still gets
              // an empty array.
              const auto found = linesOf.find(std::string(r.text(0)));
              if (found == linesOf.end()) out.startArray(), out.endArray();
              else out.value(found->second);
              out.endObject();
            });
  out.endArray();
}

}  // namespace velmora::milk
