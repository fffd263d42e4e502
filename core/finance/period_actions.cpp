/*
 * Builds the ledger entries for starting balances, stock counts and depreciation, and stores the
 * base values of animals born on the farm. Each posting takes a "ui:" key; the opening and the
 * stock count return the id of an entry already posted under that key before doing anything else.
 * Amounts become whole paise with `toCents`. `postOpening` balances its entry through capital, and
 * `postStockCount` compares the count with the account's balance from `accountBalanceCents`.
 */
#include "core/finance/period_actions.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/finance/account_codes.h"
#include "core/finance/money.h"
#include "core/finance/paise_sql.h"

namespace velmora::finance {

namespace {

// The ledger's own line builders, fed whole paise.
LineIn debitCents(const std::string& code, Cents c, std::optional<std::string> party = std::nullopt) {
  return debitLine(code, c, std::move(party));
}
LineIn creditCents(const std::string& code, Cents c, std::optional<std::string> party = std::nullopt) {
  return creditLine(code, c, std::move(party));
}

}  // namespace

// Sums every line of the account over all dates. An account with no lines, or a code not on the
// farm, gives 0.
std::int64_t accountBalanceCents(db::Sql& sql, const std::string& farmId, const std::string& code) {
  auto row = sql.one(
      std::string("SELECT COALESCE(SUM(") + paise::kNet + "), 0) AS v FROM fin_accounts a "
      "CROSS JOIN fin_lines l ON l.farm_id = a.farm_id AND l.account_id = a.id WHERE a.farm_id = ? AND a.code = ?",
      {farmId, code});
  return row ? (*row)["v"].get<std::int64_t>() : 0;
}

std::string groupedRupees(double amount) {
  // Rounds to whole rupees first. A comma goes before a digit when the digits left are a multiple
  // of 3, so 1234567.4 gives "1,234,567".
  long long v = std::llround(amount);
  const bool negative = v < 0;
  std::string digits = std::to_string(negative ? -v : v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string postOpening(Ledger& l, db::Sql& sql, const std::string& farmId, const std::string& user,
                        const Opening& in) {
  // A repeated key returns the earlier entry without rereading the inputs.
  if (auto found = l.entryForKey(farmId, "ui:" + in.key)) return *found;
  static const std::vector<std::pair<std::string, std::string>> debitCodes = {
      {"cash", code::kCash},      {"bank", code::kBank},      {"wallet", code::kWallet},    {"feed", code::kFeedInStore},
      {"medicine", code::kMedicineInStore},  {"machinery", code::kMachinery}, {"buildings", code::kBuildings}, {"land", code::kLand}};
  PostIn p = newPost(farmId, in.date, "opening");
  p.memo = "Starting balances";
  p.createdBy = user;
  p.idempotencyKey = "ui:" + in.key;
  Cents net = 0;  // debits minus credits
  // Lines follow the order of `debitCodes`, not of the input. Amounts of zero or less, after
  // rounding to paise, are skipped.
  for (const auto& [field, code] : debitCodes)
    for (const auto& [name, amount] : in.amounts)
      if (name == field && toCents(amount) > 0) {
        p.lines.push_back(debitCents(code, toCents(amount)));
        net += toCents(amount);
      }
  for (const auto& [name, amount] : in.amounts)
    if (name == "bank_loan" && toCents(amount) > 0) {
      p.lines.push_back(creditCents(code::kBankLoans, toCents(amount)));
      net -= toCents(amount);
    }
  for (const auto& party : in.parties) {
    // An unknown party is refused even when its amount is zero, because this check comes before
    // the amount test.
    auto row = sql.one("SELECT kind FROM fin_parties WHERE farm_id = ? AND lower(id) = lower(?)", {farmId, party.partyId});
    if (!row) throw api::invalidRequest("One of the people is not on this farm.");
    const std::string kind = (*row)["kind"].is_string() ? (*row)["kind"].get<std::string>() : "";
    const Cents c = toCents(party.amount);
    if (c <= 0) continue;
    if (party.owesMe) {
      // Money owed by staff is recorded as an advance. Anyone else owing is recorded as a
      // receivable.
      p.lines.push_back(debitCents(kind == "staff" ? code::kStaffAdvances : code::kReceivables, c, party.partyId));
      net += c;
    } else {
      // What the farm owes is a loan for lenders, an advance for buyers, and a payable otherwise.
      p.lines.push_back(creditCents(kind == "lender" ? code::kLoansFromPeople : kind == "buyer" ? code::kBuyerAdvances : code::kPayables, c, party.partyId));
      net -= c;
    }
  }
  // Checked before the capital line, so an opening with no amounts posts nothing.
  if (p.lines.empty()) throw api::invalidRequest("Enter at least one amount.");
  // Capital absorbs the difference. For example, cash of 5000 with a bank loan of 2000 nets 3000,
  // which is credited to capital.
  if (net > 0) p.lines.push_back(creditCents(code::kCapital, net));
  if (net < 0) p.lines.push_back(debitCents(code::kCapital, -net));
  return l.postEntry(p);
}

std::optional<std::string> postStockCount(Ledger& l, const std::string& farmId, const std::string& user,
                                          const std::string& key, const std::string& date, const std::string& what,
                                          double counted) {
  if (auto found = l.entryForKey(farmId, "ui:" + key)) return *found;
  const bool feed = what == "feed";
  const std::string store = feed ? code::kFeedInStore : code::kMedicineInStore, change = feed ? code::kFeedStoreChange : code::kMedicineStoreChange;
  // A count of 1200 rupees against books of 1000 gives a diff of 20000 paise: the store is debited
  // and the change account credited.
  const Cents diff = toCents(counted) - accountBalanceCents(l.sql(), farmId, store);
  // When the count matches the books, nothing is posted and no key is recorded, so the same key
  // can be used again.
  if (diff == 0) return std::nullopt;
  PostIn p = newPost(farmId, date, "adjustment");
  p.createdBy = user;
  p.idempotencyKey = "ui:" + key;
  p.memo = std::string(feed ? "Feed" : "Medicine") + " in store counted: Rs " + groupedRupees(counted);
  if (diff > 0) p.lines = {debitCents(store, diff), creditCents(change, diff)};
  else p.lines = {debitCents(change, -diff), creditCents(store, -diff)};
  return l.postEntry(p);
}

std::string postDepreciation(Ledger& l, const std::string& farmId, const std::string& user, const std::string& key,
                             const std::string& date, double amount) {
  // There is no key lookup here, so the key goes straight to `postEntry`.
  PostIn p = newPost(farmId, date, "adjustment");
  p.createdBy = user;
  p.idempotencyKey = "ui:" + key;
  p.memo = "Depreciation";
  p.lines = {debitCents(code::kDepreciation, toCents(amount)), creditCents(code::kAccumulatedDepreciation, toCents(amount))};
  return l.postEntry(p);
}

json baseValues(db::Sql& sql, const std::string& farmId) {
  // Zeros are kept for any value that is missing or not a number.
  json out{{"calf", 0}, {"heifer", 0}, {"adult", 0}};
  auto row = sql.one("SELECT animal_base_values AS v FROM fin_settings WHERE id = ?", {farmId});
  if (!row || !(*row)["v"].is_string()) return out;
  // Parsing does not throw. Text that is not a JSON object leaves every value at zero.
  const json stored = json::parse((*row)["v"].get<std::string>(), nullptr, false);
  if (!stored.is_object()) return out;
  for (const char* k : {"calf", "heifer", "adult"})
    if (stored.contains(k) && stored[k].is_number()) out[k] = stored[k];
  return out;
}

void saveBaseValues(db::Sql& sql, const std::string& farmId, double calf, double heifer, double adult) {
  // Each value is rounded to whole paise before it is stored.
  const json v{{"calf", fromCents(toCents(calf))}, {"heifer", fromCents(toCents(heifer))},
               {"adult", fromCents(toCents(adult))}};
  sql.run("UPDATE fin_settings SET animal_base_values = ? WHERE id = ?", {v.dump(), farmId});
}

}  // namespace velmora::finance
