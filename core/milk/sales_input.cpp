/*
 * Reads the JSON body of the milk sales POST into one of four inputs, chosen by its action field.
 * parseSalesAction refuses any body that is not an object, then reads it inside finance::readBody,
 * which is handed kCheckSale. Each read helper takes its fields through one Reader over that body.
 * Slip lines form an array, and each element is read with its own Reader.
 */
#include "core/milk/sales_input.h"

#include <array>
#include <initializer_list>

#include "core/api/api_error.h"
#include "core/finance/route_input.h"
#include "core/util/record_fields.h"

namespace velmora::milk {

namespace {

using fields::Reader;
using List = std::initializer_list<const char*>;

// These are the upper bounds given to the Reader: kMost for litres and per-litre rates, kMostMoney
// for money totals and per-point rates.
constexpr double kMost = 100000, kMostMoney = 100000000;
// A slip with more than 30 lines is refused as a whole.
constexpr std::size_t kMaxLines = 30;

CardInput readCard(const Reader& f) {
  CardInput c;
  c.partyId = f.id("party_id");
  c.effectiveFrom = f.date("effective_from");
  c.basis = f.oneOf("basis", List{"litre", "ts", "fat_snf"});
  c.baseRate = f.decimal("base_rate", 2, 0.01, kMost);
  c.standardTs = f.optDecimal("standard_ts", 2, 0.01, 30);
  c.standardFat = f.optDecimal("standard_fat", 2, 0.01, 30);
  c.standardSnf = f.optDecimal("standard_snf", 2, 0.01, 30);
  c.fatRate = f.optDecimal("fat_rate", 2, 0, kMostMoney);
  c.snfRate = f.optDecimal("snf_rate", 2, 0, kMostMoney);
  c.cycle = f.oneOf("cycle", List{"weekly", "fortnightly", "monthly"});
  c.note = f.optText("note", 200);
  return c;
}

DeliveryInput readDelivery(const Reader& f) {
  DeliveryInput d;
  d.key = f.id("key");
  d.partyId = f.id("party_id");
  d.day = f.date("day");
  // A missing shift reads as "day".
  d.shift = f.oneOf("shift", List{"day", "morning", "evening"}, "day");
  d.litres = f.decimal("litres", 2, 0.01, kMost);
  d.fat = f.optDecimal("fat", 2, 0.01, 19.99);
  d.snf = f.optDecimal("snf", 2, 0.01, 19.99);
  d.lr = f.optDecimal("lr", 2, 0.01, 49.99);
  d.rejected = f.optDecimal("rejected", 2, 0, kMost);
  d.rejectReason = f.optText("reject_reason", 80);
  d.rate = f.optDecimal("rate", 2, 0, kMost);
  return d;
}

// One line that is not a JSON object refuses the whole body under the "lines" field.
SlipLineInput readLine(const json& l) {
  if (!l.is_object()) fields::refuse("lines");
  const Reader f(l);
  SlipLineInput line;
  line.type = f.oneOf("type", List{"volume_bonus", "quality_bonus", "chilling", "seasonal", "other_incentive",
                                   "transport", "testing", "rejection", "advance", "tax", "other_deduction"});
  line.label = f.optText("label", 80).value_or("");
  // Zero is let through to be refused in the slip's own words.
  line.amount = f.decimal("amount", 2, 0, kMostMoney);
  line.from = f.optDate("relates_from");
  line.to = f.optDate("relates_to");
  return line;
}

SlipInput readSlip(const Reader& f, const json& body) {
  SlipInput s;
  s.key = f.id("key");
  s.partyId = f.id("party_id");
  s.periodFrom = f.date("period_from");
  s.periodTo = f.date("period_to");
  s.slipDate = f.date("slip_date");
  s.slipRef = f.optText("slip_ref", 40);
  s.buyerLitres = f.optDecimal("buyer_litres", 2, 0, 10000000);
  s.buyerAmount = f.decimal("buyer_amount", 2, 0, kMostMoney);
  // The lines are taken from the raw body and checked here: the value must be an array of at most
  // kMaxLines, and readLine reads each element.
  if (f.has("lines")) {
    const json& lines = body["lines"];
    if (!lines.is_array() || lines.size() > kMaxLines) fields::refuse("lines");
    for (const json& l : lines) s.lines.push_back(readLine(l));
  }
  // An absent received counts as 0. received_into is read only when the field is present, so
  // otherwise it stays unset.
  s.received = f.optDecimal("received", 2, 0, kMostMoney).value_or(0);
  if (f.has("received_into")) s.receivedInto = f.oneOf("received_into", List{"cash", "bank", "wallet"});
  s.note = f.optNote("note", 200);
  return s;
}

UndoInput readUndo(const Reader& f) {
  return UndoInput{f.oneOf("kind", List{"delivery", "statement"}), f.id("id")};
}

}  // namespace

SalesAction parseSalesAction(const api::RequestParts& r) {
  if (!r.body || !r.body->is_object()) throw api::invalidRequest(kCheckSale);
  const json& body = *r.body;
  return finance::readBody(kCheckSale, [&]() -> SalesAction {
    const Reader f(body);
    // oneOf admits only these four actions, so whatever gets past the three checks is undo.
    const std::string action = f.oneOf("action", List{"terms", "delivery", "statement", "undo"});
    if (action == "terms") return readCard(f);
    if (action == "delivery") return readDelivery(f);
    if (action == "statement") return readSlip(f, body);
    return readUndo(f);
  });
}

}  // namespace velmora::milk
