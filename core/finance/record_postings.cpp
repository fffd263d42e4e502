/*
 * Turns milk, feed and crop records into ledger entries. Each method checks its amount, calls
 * ensureChart, builds a PostIn with the small dr/cr/noted/measured helpers, and posts it through
 * the shared Ledger. Most entries carry a source and an idempotency key taken from the record, so
 * a replay finds its first entry. Payment slips add price adjustments, incentives, deductions and
 * money received to one entry, with the buyer as the party on the receivable lines. The crop undo
 * adjustment and undo post unconditionally; undo reverses an existing entry.
 */
#include "core/finance/record_postings.h"

#include <map>

#include "core/api/api_error.h"
#include "core/finance/account_codes.h"
#include "core/finance/money.h"
#include "core/finance/period_actions.h"
#include "core/finance/postings.h"
#include "core/finance/route_input.h"

namespace velmora::finance {

namespace {

LineIn dr(const std::string& code, Cents c, std::optional<std::string> party = std::nullopt) {
  return debitLine(code, c, std::move(party));
}
LineIn cr(const std::string& code, Cents c, std::optional<std::string> party = std::nullopt) {
  return creditLine(code, c, std::move(party));
}
// Take the line by value and answer a modified copy, so calls can be nested around dr and cr.
LineIn noted(LineIn l, std::string note) {
  l.note = std::move(note);
  return l;
}
LineIn measured(LineIn l, double q, const char* unit) {
  l.quantity = q;
  l.unit = unit;
  return l;
}

// Leaves source and idempotency key unset; callers fill them in.
PostIn post(const RecordBy& by, const std::string& date, const char* kind, std::string memo) {
  PostIn p = newPost(by.farmId, date, kind);
  p.createdBy = by.user;
  p.memo = std::move(memo);
  return p;
}

// Joins the non-empty parts with single spaces, e.g. {"a", "", "b"} gives "a b".
std::string withSpaces(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& s : parts)
    if (!s.empty()) out += (out.empty() ? "" : " ") + s;
  return out;
}

// An empty account marks an incentive, which is credited to incentives instead of being debited to
// an expense.
struct SlipType {
  const char* label;
  const char* account;  // the deduction's account; empty for an incentive
  bool buyerOnDebit;
};

// Only "advance" sets buyerOnDebit, so the recovered advance is charged against the buyer's own
// advances account.
const std::map<std::string, SlipType>& slipTypes() {
  static const std::map<std::string, SlipType> m{
      {"volume_bonus", {"Volume bonus", "", false}},
      {"quality_bonus", {"Quality bonus", "", false}},
      {"chilling", {"Chilling allowance", "", false}},
      {"seasonal", {"Seasonal or lean-season incentive", "", false}},
      {"other_incentive", {"Other incentive", "", false}},
      {"transport", {"Transport", code::kMilkTransport, false}},
      {"testing", {"Testing charges", code::kMilkDeductions, false}},
      {"rejection", {"Rejected or low-quality milk", code::kMilkDeductions, false}},
      {"other_deduction", {"Other deduction", code::kMilkDeductions, false}},
      {"advance", {"Advance recovered", code::kBuyerAdvances, true}},
      {"tax", {"Tax deducted", code::kTaxDeducted, false}},
  };
  return m;
}

}  // namespace

// The feed's expense account by its kind.
std::string feedExpenseAccount(const std::string& kind) {
  // Any kind not listed, including an empty one, falls through to fodder.
  if (kind == "grain" || kind == "compound" || kind == "fat") return code::kConcentrate;
  if (kind == "protein" || kind == "byproduct") return code::kKhal;
  if (kind == "mineral" || kind == "additive") return code::kMinerals;
  return code::kFodder;  // green, silage, hay, straw
}

// Net litres are delivered minus rejected. A non-positive net or rate posts nothing; e.g. 10 L
// with 2 rejected at rate 50 gives toCents(8 * 50).
std::optional<std::string> RecordPostings::milkDelivery(const RecordBy& by, const Delivery& d) {
  const double net = d.litres - d.rejected;
  if (net <= 0 || d.rate <= 0) return std::nullopt;
  const Cents amount = toCents(net * d.rate);
  // A positive net and rate can still round to zero paise, and that case is refused, not skipped.
  if (amount <= 0) throw api::invalidRequest("Nothing to record: all the milk was rejected or the rate is zero.");
  ledger_.ensureChart(by.farmId);
  std::string memo = "Milk delivered to " + d.buyerName + ": " + plainNumber(net) + " L at Rs " + plainNumber(d.rate);
  if (d.shift != "day") memo += " (" + d.shift + ")";
  if (d.rejected > 0) memo += ", " + plainNumber(d.rejected) + " L rejected";
  PostIn p = post(by, d.day, "milk_sale", memo);
  p.lines = {dr(code::kReceivables, amount, d.buyerId), measured(cr(code::kMilkSales, amount, d.buyerId), net, "L")};
  p.source = Source{"milk_delivery", d.id};
  // A request key, when the caller gives one, wins over the delivery id, so a retried request
  // finds its first entry.
  p.idempotencyKey = "milk-delivery:" + d.requestKey.value_or(d.id);
  return ledger_.postEntry(p);
}

std::string RecordPostings::paymentSlip(const RecordBy& by, const Slip& s) {
  ledger_.ensureChart(by.farmId);
  const std::string key = "milk-statement:" + s.key;
  // An existing entry for the slip key is returned before any validation or line building.
  if (auto found = ledger_.entryForKey(by.farmId, key)) return *found;
  std::string memo = "Payment slip " + s.buyerName + ", " + s.from + " to " + s.to;
  if (!s.slipRef.empty()) memo += " (slip " + s.slipRef + ")";
  PostIn p = post(by, s.slipDate, "payment_received", memo);
  const std::string& b = s.buyerId;
  // When the buyer's figure differs from the delivered value, the difference adjusts milk sales
  // and receivables; e.g. a buyer amount above delivered debits receivables and credits sales by
  // the excess.
  const Cents diff = s.buyerAmount - s.deliveredAmount;
  if (diff > 0) p.lines = {dr(code::kReceivables, diff, b), noted(cr(code::kMilkSales, diff, b), "price adjustment")};
  if (diff < 0) p.lines = {noted(dr(code::kMilkSales, -diff, b), "price adjustment"), cr(code::kReceivables, -diff, b)};
  for (const auto& l : s.lines) {
    const Cents c = l.amount;
    auto type = slipTypes().find(l.type);
    // A non-positive amount and an unknown type get the same message.
    if (c <= 0 || type == slipTypes().end())
      throw api::invalidRequest("Each incentive or deduction needs an amount above zero.");
    std::string note = type->second.label;
    if (!l.label.empty()) note += " — " + l.label;
    // The period shows "for <from>", adding " to <to>" only when the end is set and differs.
    note += " — for " + l.from + (l.to != l.from && !l.to.empty() ? " to " + l.to : "");
    if (*type->second.account == '\0') {
      p.lines.push_back(dr(code::kReceivables, c, b));
      p.lines.push_back(noted(cr(code::kMilkIncentives, c, b), note));
    } else {
      auto debit = noted(dr(type->second.account, c), note);
      if (type->second.buyerOnDebit) debit.partyId = b;
      p.lines.push_back(debit);
      p.lines.push_back(cr(code::kReceivables, c, b));
    }
  }
  if (const Cents got = s.received; got > 0) {
    if (s.receivedInto.empty()) throw api::invalidRequest("Choose where the money was received.");
    p.lines.push_back(dr(moneyAccountCode(s.receivedInto), got));
    p.lines.push_back(cr(code::kReceivables, got, b));
  }
  // With no difference and nothing entered there are no lines, and an entry needs at least two.
  if (p.lines.size() < 2)
    throw api::invalidRequest(
        "Nothing to record: the slip matches the deliveries and no money, incentive or deduction was entered.");
  p.source = Source{"milk_statement", s.id};
  p.idempotencyKey = key;
  return ledger_.postEntry(p);
}

std::optional<std::string> RecordPostings::feedMove(const RecordBy& by, const FeedMove& m) {
  const Cents c = m.amount;
  // Zero or negative amounts post nothing, whatever the kind.
  if (c <= 0) return std::nullopt;
  ledger_.ensureChart(by.farmId);
  const std::string kg = plainNumber(m.kg);
  PostIn p;
  auto both = [&](const std::string& debit, const std::string& credit) {
    p.lines = {measured(dr(debit, c), m.kg, "kg"), measured(cr(credit, c), m.kg, "kg")};
  };
  if (m.kind == "purchase") {
    const bool credit = m.paid == "credit";
    if (credit && !m.partyId) throw api::invalidRequest("Choose the supplier or person.");
    p = post(by, m.date, "purchase", m.feedName + " bought: " + kg + " kg");
    // A purchase on credit must name the supplier, who becomes the party on both the stock debit
    // and the payable.
    p.lines = {measured(dr(code::kFodderStock, c, m.partyId), m.kg, "kg"),
               credit ? cr(code::kPayables, c, m.partyId) : cr(moneyAccountCode(m.paid), c)};
  } else if (m.kind == "fed_out") {
    p = post(by, m.date, "feed_out", m.feedName + " fed out: " + kg + " kg");
    both(feedExpenseAccount(m.feedKind), code::kFodderStock);
  } else if (m.kind == "loss") {
    p = post(by, m.date, "adjustment", m.feedName + " lost: " + kg + " kg");
    both(code::kFeedLoss, code::kFodderStock);
  } else if (m.kind == "count_less") {
    p = post(by, m.date, "adjustment", m.feedName + " counted: " + kg + " kg less than the books");
    both(code::kFeedLoss, code::kFodderStock);
  } else if (m.kind == "count_more") {
    p = post(by, m.date, "adjustment", m.feedName + " counted: " + kg + " kg more than the books");
    // A count above the books runs the other way from a loss, debiting stock and crediting feed
    // loss.
    both(code::kFodderStock, code::kFeedLoss);
  } else {
    return std::nullopt;  // own crop, given or other: no money moved
  }
  // Without a request key the entry has no idempotency key, and its source id is an empty string.
  if (m.requestKey) p.idempotencyKey = "feed:" + *m.requestKey;
  // The Feed store owns the entry: its undo handler answers for it.
  p.source = Source{"feed_move", m.requestKey.value_or("")};
  return ledger_.postEntry(p);
}

// A direct expense is charged straight to own fodder; otherwise the cost is held in growing crops
// until cropRelease moves it.
std::optional<std::string> RecordPostings::cropCost(const RecordBy& by, const CropCost& c) {
  const Cents amount = c.amount;
  if (amount <= 0) return std::nullopt;
  ledger_.ensureChart(by.farmId);
  const bool credit = c.paid == "credit";
  if (credit && !c.partyId) throw api::invalidRequest("Choose the supplier or person.");
  std::string what = c.categoryLabel + ": " + c.item;
  if (c.quantity && !c.unit.empty()) what += " " + plainNumber(*c.quantity) + " " + c.unit;
  PostIn p = post(by, c.crop.date, "crop_cost",
                  withSpaces({what, "— " + c.crop.label, c.partyId ? "(" + c.partyName + ")" : ""}));
  p.lines = {noted(dr(c.directExpense ? code::kOwnFodder : code::kGrowingCrops, amount, c.partyId), c.category),
             credit ? cr(code::kPayables, amount, c.partyId) : cr(moneyAccountCode(c.paid), amount)};
  p.source = Source{"crop_sowing", c.crop.sowingId};
  p.idempotencyKey = "crop:" + c.crop.key;
  return ledger_.postEntry(p);
}

// Each held category is rounded once, non-positive ones are skipped, and their total is credited
// from growing crops, going to crop loss when lost or to own fodder otherwise.
std::optional<std::string> RecordPostings::cropRelease(const RecordBy& by, const CropRecord& crop,
                                                       const std::vector<std::pair<std::string, double>>& held,
                                                       bool lost, bool lastCut, double kg, const std::string& note) {
  PostIn p = lost ? post(by, crop.date, "adjustment", "Crop lost: " + crop.label + (note.empty() ? "" : " (" + note + ")"))
                  : post(by, crop.date, "harvest",
                         std::string(lastCut ? "Last cut: " : "Cut: ") + crop.label + ", " + groupedRupees(kg) + " kg");
  Cents total = 0;
  for (const auto& [category, amount] : held) {
    const Cents c = toCents(amount);
    if (c <= 0) continue;
    p.lines.push_back(noted(dr(lost ? code::kCropLoss : code::kOwnFodder, c), category));
    total += c;
  }
  // The memo is built first but nothing posts when no positive amount is held.
  if (total <= 0) return std::nullopt;
  ledger_.ensureChart(by.farmId);
  p.lines.push_back(cr(code::kGrowingCrops, total));
  p.source = Source{"crop_sowing", crop.sowingId};
  p.idempotencyKey = "crop:" + crop.key;
  return ledger_.postEntry(p);
}

std::optional<std::string> RecordPostings::cropSale(const RecordBy& by, const CropSale& s) {
  const Cents amount = s.amount;
  if (amount <= 0) return std::nullopt;
  // "account" means paid later, so the buyer is required and the sale is debited to receivables;
  // any other choice goes through moneyAccountCode.
  const bool onAccount = s.paid == "account";
  if (onAccount && !s.buyerId) throw api::invalidRequest("Choose the buyer who will pay later.");
  ledger_.ensureChart(by.farmId);
  const char* head = s.what == "grain" ? "Grain sold: " : s.what == "straw" ? "Bhusa sold: " : "Fodder sold: ";
  // Grain and straw have their own sales accounts; every other kind goes to crop sales.
  const char* account = s.what == "grain" ? code::kGrainSales : s.what == "straw" ? code::kStrawSales : code::kCropSales;
  PostIn p = post(by, s.crop.date, "money_in", head + s.crop.label + (s.buyerId ? " to " + s.buyerName : ""));
  p.lines = {onAccount ? dr(code::kReceivables, amount, s.buyerId) : dr(moneyAccountCode(s.paid), amount),
             cr(account, amount, s.buyerId)};
  p.source = Source{"crop_sowing", s.crop.sowingId};
  p.idempotencyKey = "crop:" + s.crop.key;
  return ledger_.postEntry(p);
}

// Posts the opposite of a direct cost, dated today, crediting own fodder back to the money account
// or payable; it sets no idempotency key and does not check the amount.
std::string RecordPostings::cropCostUndoAdjustment(const RecordBy& by, const CropCost& c, const std::string& today) {
  ledger_.ensureChart(by.farmId);
  const Cents amount = c.amount;
  PostIn p = post(by, today, "adjustment", "Undo cost: " + c.item + " — " + c.crop.label);
  p.lines = {c.paid == "credit" ? dr(code::kPayables, amount, c.partyId) : dr(moneyAccountCode(c.paid), amount),
             noted(cr(code::kOwnFodder, amount), c.category)};
  p.source = Source{"crop_sowing", c.crop.sowingId};
  return ledger_.postEntry(p);
}

// Delegates to Ledger::reverseEntry, dated today with the given reason and the record's user.
std::string RecordPostings::undo(const RecordBy& by, const std::string& entryId, const std::string& today,
                                 const std::string& reason) {
  return ledger_.reverseEntry(by.farmId, entryId, today, reason, by.user);
}

}  // namespace velmora::finance
