/*
 * Turns a typed Finance form (milk sold, money in or money out) into a balanced ledger post with
 * lines and a memo. Two static tables map each accepted reason to its account, post kind, required
 * party kind and memo label. buildTypedEntry stamps the post with the user and a key built from
 * the form's key, then hands it to milkSale, moneyIn or moneyOut by action. Each builder throws an
 * invalid-request error when the form lacks a required party or an amount is out of range. Any
 * action other than milk_sale or money_in is built as money out.
 */
#include "core/finance/typed_entries.h"

#include <map>
#include <vector>

#include "core/api/api_error.h"
#include "core/finance/account_codes.h"
#include "core/finance/money.h"
#include "core/finance/postings.h"
#include "core/finance/route_input.h"

namespace velmora::finance {

namespace {

// How a money-in reason posts: the account credited, the post kind, the party kind it needs (""
// for none) and the memo's leading words.
struct InReason {
  const char* account;
  const char* kind;
  const char* party;  // kind of party required, or ""
  const char* label;
};

// Built once on first call. Its keys are exactly what isMoneyInReason accepts, and moneyIn and
// partyKindTaken look reasons up with at(), so an unlisted reason must be rejected before they
// run.
const std::map<std::string, InReason>& inReasons() {
  static const std::map<std::string, InReason> m{
      {"buyer_paid", {code::kReceivables, "payment_received", "buyer", "Payment from"}},
      {"buyer_advance", {code::kBuyerAdvances, "money_in", "buyer", "Advance from"}},
      {"manure", {code::kManureSales, "money_in", "", "Manure sold"}},
      {"other_income", {code::kOtherIncome, "money_in", "", "Other income"}},
      {"own_money", {code::kCapital, "money_in", "", "Own money put in"}},
      {"loan_taken", {code::kLoansFromPeople, "money_in", "lender", "Loan from"}},
  };
  return m;
}

// With payment true the money settles a balance on the account: debit the account, credit the
// money account. With payment false it is an expense, and moneyOut picks purchase or money_out as
// its kind.
struct OutReason {
  const char* account;
  const char* kind;   // for a payment; expenses take purchase or money_out
  const char* party;  // kind of party a payment names, or ""
  const char* label;
  bool payment;
};

// Wages is the one expense that names a party kind, so partyKindTaken asks for a worker on a wages
// form, and moneyOut needs that worker before it can take back an advance.
const std::map<std::string, OutReason>& outReasons() {
  static const std::map<std::string, OutReason> m{
      {"supplier_paid", {code::kPayables, "payment_made", "supplier", "Paid supplier", true}},
      {"loan_repaid", {code::kLoansFromPeople, "money_out", "lender", "Loan repaid", true}},
      {"staff_advance", {code::kStaffAdvances, "money_out", "staff", "Advance to worker", true}},
      {"home", {code::kDrawings, "money_out", "", "Owner's drawings", true}},
      {"wanda", {code::kConcentrate, "", "", "Wanda (concentrate)", false}},
      {"khal", {code::kKhal, "", "", "Khal and choker", false}},
      {"fodder", {code::kFodder, "", "", "Fodder and bhusa", false}},
      {"vet", {code::kVet, "", "", "Vet and medicine", false}},
      {"breeding", {code::kBreeding, "", "", "Breeding and AI", false}},
      {"wages", {code::kWages, "", "staff", "Wages", false}},
      {"diesel", {code::kDiesel, "", "", "Diesel and fuel", false}},
      {"electricity", {code::kElectricity, "", "", "Electricity", false}},
      {"repairs", {code::kRepairs, "", "", "Repairs", false}},
      {"rent", {code::kRent, "", "", "Rent", false}},
      {"other", {code::kOtherExpense, "", "", "Other expense", false}},
  };
  return m;
}

// Returns the error rather than throwing it, so every caller writes `throw refuse(...)`.
api::ApiError refuse(const std::string& m) { return api::invalidRequest(m); }

LineIn dr(const std::string& code, Cents c, std::optional<std::string> party = std::nullopt) {
  return debitLine(code, c, std::move(party));
}
LineIn cr(const std::string& code, Cents c, std::optional<std::string> party = std::nullopt) {
  return creditLine(code, c, std::move(party));
}

// Skips empty parts so a missing party name or note leaves no double space: {"Manure sold", "",
// "fresh"} gives "Manure sold fresh".
std::string joinSpaced(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

constexpr const char* kPaidNowTooMuch =
    "The amount paid now must be less than the total. If it is all paid, choose cash, bank or wallet instead.";

// A part payment on a credit sale or purchase: above 0 and below the total.
Cents paidNowCents(const TypedEntry& e, Cents total) {
  // 0 means no part payment, and callers test the result with `if (const Cents now = ...)`. For a
  // total of 10000 a paidNow of 0 or 10000 is refused, while 1 to 9999 is kept.
  if (!e.paidNow) return 0;
  const Cents c = *e.paidNow;
  if (c <= 0 || c >= total) throw refuse(kPaidNowTooMuch);
  return c;
}

PostIn milkSale(const TypedEntry& e, const std::optional<PartyRef>& buyer, PostIn p) {
  // The sale's value is litres times rate, turned into Cents by toCents.
  const Cents total = toCents(e.litres * e.rate);
  // "account" means the buyer pays later. Any other value names the money account that took the
  // cash.
  const bool onAccount = e.paid == "account";
  if (onAccount && !buyer) throw refuse("Choose the buyer who will pay later.");
  const std::optional<std::string> who = buyer ? std::optional(buyer->id) : std::nullopt;
  p.kind = "milk_sale";
  // On account, the debit goes to receivables under the buyer. Otherwise it goes straight to the
  // money account, with no party.
  p.lines.push_back(onAccount ? dr(code::kReceivables, total, who) : dr(moneyAccountCode(e.paid), total));
  // The sales credit carries the buyer when one was chosen, even for a cash sale, along with the
  // litres and unit "L".
  LineIn sale = cr(code::kMilkSales, total, who);
  sale.quantity = e.litres;
  sale.unit = "L";
  p.lines.push_back(sale);
  p.memo = "Milk " + plainNumber(e.litres) + " L at Rs " + plainNumber(e.rate);
  if (buyer) p.memo += " to " + buyer->name;
  // A part payment adds a second pair that moves `now` out of the buyer's receivable and into the
  // paidNowWith account. With a total of 1000 and 400 paid now, the buyer still owes 600.
  if (onAccount) {
    if (const Cents now = paidNowCents(e, total)) {
      p.lines.push_back(dr(moneyAccountCode(e.paidNowWith), now));
      p.lines.push_back(cr(code::kReceivables, now, who));
      p.memo += ", Rs " + rupeesText(now) + " paid now";
    }
  }
  return p;
}

PostIn moneyIn(const TypedEntry& e, const std::optional<PartyRef>& party, PostIn p) {
  const InReason& r = inReasons().at(e.reason);
  // A party kind of "" means the reason takes no party, so only its first character is tested.
  const bool takes = *r.party != '\0';
  if (takes && !party) throw refuse("Choose who the money came from.");
  const Cents amount = e.amount;
  p.kind = r.kind;
  p.lines = {dr(moneyAccountCode(e.into), amount),
             cr(r.account, amount, takes ? std::optional(party->id) : std::nullopt)};
  p.memo = joinSpaced({r.label, party ? party->name : "", e.note});
  return p;
}

PostIn moneyOut(const TypedEntry& e, const std::optional<PartyRef>& party, PostIn p) {
  const OutReason& r = outReasons().at(e.reason);
  // "credit" is allowed only for expenses. Payments refuse it just below.
  const bool credit = e.paid == "credit";
  const Cents amount = e.amount;
  const std::optional<std::string> who = party ? std::optional(party->id) : std::nullopt;
  std::string head = r.label;
  std::vector<std::string> extras;
  if (r.payment) {
    if (credit) throw refuse("Only a purchase can be on credit.");
    // Owner's drawings ("home") is the only payment that may name nobody.
    if (!party && e.reason != "home") throw refuse("Choose the supplier or person.");
    p.kind = r.kind;
    p.lines = {dr(r.account, amount, who), cr(moneyAccountCode(e.paid), amount)};
  } else if (credit) {
    if (!party) throw refuse("Choose the supplier or person.");
    p.kind = "purchase";
    head += " on credit";
    // A credit purchase debits the expense and credits payables, both under the supplier. A part
    // payment then clears `now` of that payable from the paidNowWith account.
    p.lines = {dr(r.account, amount, who), cr(code::kPayables, amount, who)};
    if (const Cents now = paidNowCents(e, amount)) {
      p.lines.push_back(dr(code::kPayables, now, who));
      p.lines.push_back(cr(moneyAccountCode(e.paidNowWith), now));
      extras.push_back("Rs " + rupeesText(now) + " paid now");
    }
  } else {
    p.kind = "money_out";
    p.lines = {dr(r.account, amount, who)};
    Cents rest = amount;
    // advanceBack counts only on wages. On any other reason it is ignored.
    const Cents back = e.reason == "wages" && e.advanceBack ? *e.advanceBack : 0;
    if (back > 0) {
      if (!party) throw refuse("Taking back an advance needs the worker");
      if (back > amount) throw refuse("The advance taken back cannot be more than the wages");
      // Part of the wages is settled by crediting the worker's advance, and only the rest leaves a
      // money account. Wages of 5000 with 2000 taken back give a 2000 advance credit and a 3000
      // money credit. Taking back the full 5000 leaves no money line at all.
      p.lines.push_back(cr(code::kStaffAdvances, back, who));
      extras.push_back("Rs " + rupeesText(back) + " taken back from advance");
      rest -= back;
    }
    if (rest > 0) p.lines.push_back(cr(moneyAccountCode(e.paid), rest));
  }
  // The memo reads label, then " (party)", then each extra after a comma, then the note.
  if (party) head += " (" + party->name + ")";
  for (const auto& x : extras) head += ", " + x;
  p.memo = joinSpaced({head, e.note});
  return p;
}

}  // namespace

// True exactly for the keys of the matching table.
bool isMoneyInReason(const std::string& r) { return inReasons().count(r) > 0; }
bool isMoneyOutReason(const std::string& r) { return outReasons().count(r) > 0; }

// A credit purchase always takes a supplier whatever its reason. The other forms take their
// table's party kind, with "" meaning none.
std::string partyKindTaken(const TypedEntry& e) {
  if (e.action == "milk_sale") return "buyer";
  if (e.action == "money_in") return inReasons().at(e.reason).party;
  if (e.paid == "credit") return "supplier";
  return outReasons().at(e.reason).party;
}

std::string partyKindWord(const std::string& kind) {
  if (kind == "buyer") return "milk buyer";
  if (kind == "supplier") return "supplier";
  if (kind == "staff") return "worker";
  if (kind == "lender") return "lender";
  // Any kind not listed, the empty one included, reads as "person".
  return "person";
}

PostIn buildTypedEntry(const TypedEntry& e, const std::optional<PartyRef>& party, const std::string& farmId,
                       const std::string& user) {
  // The post starts with an empty kind. Each builder sets its own.
  PostIn p = newPost(farmId, e.date, "");
  p.createdBy = user;
  // The same form key always yields the same idempotency key, marked as coming from the UI.
  p.idempotencyKey = "ui:" + e.key;
  if (e.action == "milk_sale") return milkSale(e, party, std::move(p));
  if (e.action == "money_in") return moneyIn(e, party, std::move(p));
  return moneyOut(e, party, std::move(p));
}

}  // namespace velmora::finance
