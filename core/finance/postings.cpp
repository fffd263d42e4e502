/*
 * Builds the double-entry postings that herd and health records make: buying, birth, sale, cull or
 * death of an animal, deletion of an animal's entries, and treatment costs. Each method calls
 * ensureChart, assembles a PostIn with lines, a source and an idempotency key, and hands it to
 * Ledger::postEntry. Disposals read the animal's livestock balances through carryingValue and
 * clear them. Their keys gain a counter once an earlier disposal was reversed, so a fresh disposal
 * can post while a plain replay still finds its first entry.
 */
#include "core/finance/postings.h"

#include "core/api/api_error.h"
#include "core/finance/account_codes.h"
#include "core/finance/paise_sql.h"
#include "core/finance/period_actions.h"

namespace velmora::finance {

namespace {

// Sets only one side of the line to the amount; the other side keeps its default.
LineIn line(const std::string& code, bool debit, Cents c, const std::optional<std::string>& animal = std::nullopt) {
  LineIn l;
  l.account = code;
  (debit ? l.debit : l.credit) = c;
  l.animalId = animal;
  return l;
}

// Ties the entry to the animal as its source, which is what the disposal and deletion queries
// below select on.
PostIn animalPost(const AnimalRef& a, const std::string& kind, const std::string& memo, const std::string& key) {
  PostIn p = newPost(a.farmId, a.date, kind);
  p.memo = memo;
  p.createdBy = a.user;
  p.source = Source{"animal", a.animalId};
  p.idempotencyKey = key;
  return p;
}

}  // namespace

// Any stage not in the young list, such as "milking", lands in the dairy herd account.
std::string herdAccount(const std::string& s) {
  const bool young = s == "calf" || s == "weaning" || s == "heifer" || s == "yearling" || s == "breeding_age";
  return young ? code::kYoungStock : code::kDairyHerd;
}

std::string valueClass(const std::string& s) {
  if (s == "calf" || s == "weaning") return "calf";
  if (s == "heifer" || s == "yearling" || s == "breeding_age") return "heifer";
  return "adult";
}

// Anything other than "bank" or "wallet", including an empty or unknown choice, maps to cash.
std::string moneyAccountCode(const std::string& choice) {
  if (choice == "bank") return code::kBank;
  if (choice == "wallet") return code::kWallet;
  return code::kCash;
}

// On credit the payable carries the supplier as its party, so an empty or absent supplier is
// refused with invalidRequest before any line is built.
LineIn paidLine(const std::string& paid, Cents amount, const std::optional<std::string>& supplierId) {
  if (paid != "credit") return line(moneyAccountCode(paid), false, amount);
  if (!supplierId || supplierId->empty()) throw api::invalidRequest("Buying on credit needs a supplier");
  LineIn l = line(code::kPayables, false, amount);
  l.partyId = supplierId;
  return l;
}

// A zero or negative amount posts nothing. "own_money" posts an opening entry against capital
// instead of a payment line, so the animal enters the books as owner's contribution.
std::optional<std::string> Postings::animalPurchase(const AnimalRef& a, Cents amount, const std::string& lifeStage,
                                                    const std::string& paid,
                                                    const std::optional<std::string>& supplierId) {
  ledger_.ensureChart(a.farmId);
  const Cents c = amount;
  if (c <= 0) return std::nullopt;
  const bool own = paid == "own_money";
  auto p = animalPost(a, own ? "opening" : "animal_purchase", "Bought animal " + a.tag, "animal-purchase:" + a.animalId);
  p.lines = {line(herdAccount(lifeStage), true, c, a.animalId),
             own ? line(code::kCapital, false, c) : paidLine(paid, c, supplierId)};
  return ledger_.postEntry(p);
}

// The amount is the farm's base value for the stage's value class; a value that rounds to zero
// posts nothing, and the herd account is credited against herd growth.
std::optional<std::string> Postings::animalBorn(const AnimalRef& a, const std::string& lifeStage) {
  ledger_.ensureChart(a.farmId);
  const json values = baseValues(a.farmId);
  const Cents c = toCents(values[valueClass(lifeStage)].get<double>());
  if (c <= 0) return std::nullopt;
  auto p = animalPost(a, "animal_birth", "Animal " + a.tag + " added (born on farm)", "animal-birth:" + a.animalId);
  p.lines = {line(herdAccount(lifeStage), true, c, a.animalId), line(code::kHerdGrowth, false, c, a.animalId)};
  return ledger_.postEntry(p);
}

std::optional<std::string> Postings::animalDisposal(const AnimalRef& a, const std::string& event, Cents amount,
                                                    const std::string& moneyAccount) {
  ledger_.ensureChart(a.farmId);
  db::Sql& sql = ledger_.sql();
  // Only positive livestock balances count; each becomes a credit line that brings that account
  // back to zero for this animal.
  Cents carrying = 0;
  std::vector<LineIn> stock;
  for (const auto& [code, bal] : carryingValue(a.farmId, a.animalId))
    if (bal > 0) {
      carrying += bal;
      stock.push_back(line(code, false, bal, a.animalId));
    }
  // A disposal recorded again after its entry was reversed posts afresh.
  auto reversed = sql.one(
      "SELECT COUNT(*) AS n FROM fin_entries e WHERE e.farm_id = ? AND e.source_type = 'animal' AND e.source_id = lower(?) "
      "AND e.kind IN ('animal_sale', 'animal_death') AND EXISTS (SELECT 1 FROM fin_entries r WHERE r.farm_id = e.farm_id "
      "AND r.reverses_entry_id = e.id)",
      {a.farmId, a.animalId});
  // Counting reversed disposals makes the key unique per attempt: after one reversed death the key
  // becomes "animal-death:<id>:1".
  const long long n = reversed ? (*reversed)["n"].get<long long>() : 0;
  std::string key = "animal-" + event + ":" + a.animalId;
  if (n > 0) key += ":" + std::to_string(n);

  // A replay finds its first entry even though the animal's value is gone.
  if (auto found = ledger_.entryForKey(a.farmId, key)) return checkedLive(a, *found);
  PostIn p;
  if (event == "death") {
    // A death with no carrying value has nothing to write off.
    if (carrying <= 0) return std::nullopt;
    p = animalPost(a, "animal_death", "Animal " + a.tag + " died", key);
    p.lines.push_back(line(code::kAnimalDeaths, true, carrying, a.animalId));
    p.lines.insert(p.lines.end(), stock.begin(), stock.end());
  } else {
    const Cents price = amount;
    p = animalPost(a, "animal_sale", (event == "cull" ? "Culled animal " : "Sold animal ") + a.tag, key);
    p.lines.push_back(line(moneyAccountCode(moneyAccount), true, price));
    p.lines.insert(p.lines.end(), stock.begin(), stock.end());
    // Example: carrying 50000, price 60000 gives d = 10000 credited to gain on sale; price 45000
    // gives d = -5000 debited to loss on sale; with no carrying value the whole price is credited
    // to animal sales.
    const Cents d = price - carrying;
    if (d > 0) p.lines.push_back(line(carrying > 0 ? code::kGainOnSale : code::kAnimalSales, false, d, a.animalId));
    if (d < 0) p.lines.push_back(line(code::kLossOnSale, true, -d, a.animalId));
  }
  return checkedLive(a, ledger_.postEntry(p));
}

// Answers the id unchanged unless some entry reverses it, in which case a 409 "entry_reversed"
// error is thrown and nothing is changed.
std::string Postings::checkedLive(const AnimalRef& a, const std::string& id) {
  if (isReversed(a.farmId, id))
    throw api::apiError(409, "entry_reversed",
                        "Animal " + a.tag +
                            ": the matching sale or death entry in the books has been reversed, so nothing was "
                            "posted. Nothing was changed; try again.");
  return id;
}

// Picks the animal's entries that are not themselves reversals and have no reversal yet, oldest
// first by date then voucher number, and reverses each on the ref's date; entries already reversed
// are not counted.
int Postings::reverseAnimalEntries(const AnimalRef& a) {
  auto live = ledger_.sql().all(
      "SELECT e.id FROM fin_entries e WHERE e.farm_id = ? AND e.source_type = 'animal' AND e.source_id = lower(?) "
      "AND e.kind <> 'reversal' AND NOT EXISTS (SELECT 1 FROM fin_entries r WHERE r.farm_id = e.farm_id "
      "AND r.reverses_entry_id = e.id) ORDER BY e.entry_date, e.voucher_no",
      {a.farmId, a.animalId});
  for (const auto& row : live)
    ledger_.reverseEntry(a.farmId, row["id"].get<std::string>(), a.date, "Animal " + a.tag + " deleted from the herd",
                         a.user);
  return static_cast<int>(live.size());
}

// The key is built from the health event id, so saving the same event again finds its first entry
// instead of posting twice.
std::optional<std::string> Postings::treatmentCost(const AnimalRef& a, Cents amount, const std::string& what,
                                                   const std::string& healthEventId, const std::string& paid,
                                                   const std::optional<std::string>& supplierId) {
  ledger_.ensureChart(a.farmId);
  const Cents c = amount;
  if (c <= 0) return std::nullopt;
  PostIn p = newPost(a.farmId, a.date, "money_out");
  p.memo = "Treatment " + a.tag + ": " + (what.empty() ? std::string("treatment") : what);
  p.createdBy = a.user;
  p.source = Source{"health_event", healthEventId};
  p.idempotencyKey = "treatment:" + healthEventId;
  p.lines = {line(code::kVet, true, c, a.animalId), paidLine(paid, c, supplierId)};
  return ledger_.postEntry(p);
}

json Postings::baseValues(const std::string& farmId) { return finance::baseValues(ledger_.sql(), farmId); }

// True as soon as any entry of the farm names this one in reverses_entry_id.
bool Postings::isReversed(const std::string& farmId, const std::string& entryId) {
  return ledger_.sql()
      .one("SELECT id FROM fin_entries WHERE farm_id = ? AND reverses_entry_id = ?", {farmId, entryId})
      .has_value();
}

bool Postings::hasLiveDisposal(const std::string& farmId, const std::string& animalId) {
  return ledger_.sql()
      .one("SELECT e.id FROM fin_entries e WHERE e.farm_id = ? AND e.source_type = 'animal' AND e.source_id = lower(?) "
           "AND e.kind IN ('animal_sale', 'animal_death') AND NOT EXISTS (SELECT 1 FROM fin_entries r "
           "WHERE r.farm_id = e.farm_id AND r.reverses_entry_id = e.id) LIMIT 1",
           {farmId, animalId})
      .has_value();
}

// Sums each livestock account's net in paise over lines tagged with the animal; the HAVING clause
// drops accounts that net to zero, so a fully disposed animal answers an empty map.
std::map<std::string, Cents> Postings::carryingValue(const std::string& farmId, const std::string& animalId) {
  std::map<std::string, Cents> out;
  for (const auto& row : ledger_.sql().all(
           std::string("SELECT a.code, SUM(") + paise::kNet + ") AS v "
           "FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id WHERE l.farm_id = ? AND l.animal_id = lower(?) "
           "AND a.account_type = 'livestock' GROUP BY a.code HAVING v <> 0 ORDER BY a.code",
           {farmId, animalId}))
    out[row["code"].get<std::string>()] = row["v"].get<Cents>();
  return out;
}

}  // namespace velmora::finance
