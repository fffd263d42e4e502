#pragma once
// Entries that farm records post into the books. Each runs inside the
// caller's write transaction, so a record and its entry stand or fall
// together, and carries an idempotency key named after the record so a
// replayed record finds its first entry instead of posting again.
#include <map>
#include <optional>
#include <string>

#include "core/finance/ledger.h"
#include "core/finance/money.h"

namespace velmora::finance {

struct AnimalRef {
  std::string farmId;
  std::string animalId;
  std::string tag;
  std::string date;
  std::string user;
};

class Postings {
 public:
  explicit Postings(Ledger& ledger) : ledger_(ledger) {}

  // Amounts are whole paise (the caller rounds a typed amount once, with
  // toCents). `paid`: cash, bank, wallet, own_money or credit (owed to
  // `supplierId`). None when nothing is posted.
  std::optional<std::string> animalPurchase(const AnimalRef& a, Cents amount, const std::string& lifeStage,
                                            const std::string& paid,
                                            const std::optional<std::string>& supplierId = std::nullopt);
  std::optional<std::string> animalBorn(const AnimalRef& a, const std::string& lifeStage);
  // `event`: sale, cull or death; `moneyAccount`: cash, bank or wallet.
  std::optional<std::string> animalDisposal(const AnimalRef& a, const std::string& event, Cents amount,
                                            const std::string& moneyAccount);
  // Reverses every live entry of the animal, oldest first; answers how many.
  int reverseAnimalEntries(const AnimalRef& a);
  // `paid`: cash, bank, wallet or credit (owed to `supplierId`); cash when
  // the record does not say.
  std::optional<std::string> treatmentCost(const AnimalRef& a, Cents amount, const std::string& what,
                                           const std::string& healthEventId, const std::string& paid = "cash",
                                           const std::optional<std::string>& supplierId = std::nullopt);

  json baseValues(const std::string& farmId);
  bool isReversed(const std::string& farmId, const std::string& entryId);
  // The animal has a sale or death entry that is not reversed.
  bool hasLiveDisposal(const std::string& farmId, const std::string& animalId);
  // Per livestock account code, the animal's non-zero balance in paise.
  std::map<std::string, Cents> carryingValue(const std::string& farmId, const std::string& animalId);

 private:
  // Refuses a disposal whose entry has been reversed.
  std::string checkedLive(const AnimalRef& a, const std::string& id);
  Ledger& ledger_;
};

// The herd account for a life stage: young stock or dairy herd.
std::string herdAccount(const std::string& lifeStage);
// The value class of a life stage for base values: calf, heifer or adult.
std::string valueClass(const std::string& lifeStage);
// cash, bank, wallet → 1000, 1010, 1020.
std::string moneyAccountCode(const std::string& choice);
// The credit line of something bought: the money account it was paid from,
// or on credit the supplier's payable (2000), which needs the supplier.
LineIn paidLine(const std::string& paid, Cents amount, const std::optional<std::string>& supplierId);

}  // namespace velmora::finance
