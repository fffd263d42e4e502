/*
 * Turns the milk book into the farm's money inside one write transaction. Each day's recorded
 * milk, less what the calves and the house used, goes to the collection centre on account and to
 * the shop for cash. The centre's debt is paid into the bank every 15 day totals, and week ends
 * and month starts pay running and fixed costs. Books stamps every entry with the farm, the user
 * and the party. Starting balances are worked out last, from the lowest running cash, bank and
 * wallet balances.
 */
#include "tools/demo/demo_money.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "core/app/core.h"
#include "core/finance/account_codes.h"
#include "core/finance/ledger.h"
#include "core/finance/money.h"
#include "core/finance/parties.h"
#include "core/finance/period_actions.h"
#include "core/finance/typed_entries.h"
#include "core/herd/animal_service.h"
#include "core/milk/milk_balance.h"
#include "core/milk/milk_service.h"
#include "tools/demo/demo_herd.h"
#include "tools/demo/demo_random.h"

namespace velmora::demo {

namespace {

// Whole rupees a litre: the collection centre's rate and the village shop's.
constexpr int kCentreRate = 150, kShopRate = 170;
// The percent is applied in integers, so the centre's litres round down and the shop takes the
// remainder: 226 litres sold gives 192 and 34.
constexpr int kCentrePercent = 85;  // of the milk sold; the shop takes the rest for cash
constexpr int kPaymentDays = 15;    // the centre pays into the bank every fortnight
// Calves get the smaller of 4 litres a head and 12 percent of the day's milk, rounded down to
// whole litres.
constexpr double kCalfLitres = 4;   // a calf's milk a day
constexpr int kCalvesAtMost = 12;   // percent of the day's milk the calves may drink
// What stays in hand however the days went: rupees in cash and in the bank.
constexpr double kCashCushion = 100000, kBankCushion = 250000;

struct People {
  finance::PartyRef centre, shop;
  std::vector<finance::PartyRef> staff;
};

// Keeps the new party's id together with the kind and name it was created with; the name later
// goes into the wage entry keys.
finance::PartyRef addParty(finance::Parties& parties, const api::Actor& owner, const char* kind, const char* name) {
  const json made = parties.create(owner.farmId, owner.userId, kind, name, std::nullopt);
  return {made["id"].get<std::string>(), kind, name};
}

// Holds a reference to the owner, so a Books must not outlive the Actor it was built with.
class Books {
 public:
  Books(db::Sql& sql, const Core& core, IdSource& ids, const api::Actor& owner)
      : ledger_(sql, core.clock(), ids), owner_(owner) {}

  // Copies the party's id into the entry before building it; with no party, partyId stays as
  // entry() left it.
  void post(finance::TypedEntry e, const std::optional<finance::PartyRef>& party) {
    if (party) e.partyId = party->id;
    ledger_.postEntry(finance::buildTypedEntry(e, party, owner_.farmId, owner_.userId));
  }
  finance::Ledger& ledger() { return ledger_; }

 private:
  finance::Ledger ledger_;
  const api::Actor& owner_;
};

finance::TypedEntry entry(const char* action, const std::string& key, const std::string& day) {
  finance::TypedEntry e;
  e.action = action;
  e.key = key;
  e.date = day;
  return e;
}

finance::TypedEntry moneyOut(const std::string& key, const std::string& day, const char* reason, const char* paid,
                             double amount) {
  finance::TypedEntry e = entry("money_out", key, day);
  e.reason = reason;
  e.paid = paid;
  e.amount = finance::toCents(amount);
  return e;
}

// The day's milk that leaves the farm: what was recorded less the calves'
// and the house's share, in whole litres.
struct DaySale {
  std::string day;
  int centre = 0, shop = 0;
};

// For example, 250.37 litres and 5 calves give the calves min(20, 30) = 20 litres, and the house
// at most floor(12.5) = 12. With a house draw of 4, that leaves 226 litres sold. The day's use is
// saved before the sale; a day with no milk saves and sells nothing.
DaySale sellDay(db::Sql& sql, const Core& core, IdSource& ids, const api::Actor& owner, DemoRandom& rnd,
                const milk::DayTotal& d, int calves) {
  DaySale sale{d.date};
  const double produced = static_cast<double>(d.hundredths) / 100;
  if (produced <= 0) return sale;
  const double calvesL = std::min(calves * kCalfLitres, std::floor(produced * kCalvesAtMost / 100));
  const double homeL = std::min(static_cast<double>(rnd.between(3, 6)), std::floor(produced / 20));
  milk::MilkBalance(sql, core.clock(), ids).saveDayUse(owner, {d.date, calvesL, homeL, 0, std::nullopt});
  const int sold = static_cast<int>(std::floor(produced - calvesL - homeL));
  sale.centre = sold * kCentrePercent / 100;
  sale.shop = sold - sale.centre;
  return sale;
}

// The fortnight's running costs, in proportion to the milk sold, and the
// month's fixed ones on its first day.
void payCosts(Books& books, const People& people, const std::string& day, long long weekIncome, bool monthStart,
              DemoRandom& rnd) {
  const double income = static_cast<double>(weekIncome);
  // Each share is rounded to the nearest hundred rupees: 30 percent of 28,845 is 8,653.5, posted
  // as 8,700.
  const auto share = [&](int percent) { return std::round(income * percent / 100 / 100) * 100; };
  if (weekIncome > 0) {
    books.post(moneyOut("demo-wanda-" + day, day, "wanda", "cash", share(30)), std::nullopt);
    books.post(moneyOut("demo-fodder-" + day, day, "fodder", "cash", share(18)), std::nullopt);
    books.post(moneyOut("demo-khal-" + day, day, "khal", "bank", share(9)), std::nullopt);
  }
  // A week end that is not a month start stops here. A month start that is not a week end comes in
  // with zero income, so it pays only the fixed costs.
  if (!monthStart) return;
  // The worker's name in the key keeps the two wage entries of one day apart.
  for (const auto& worker : people.staff)
    books.post(moneyOut("demo-wages-" + worker.name + "-" + day, day, "wages", "cash", 32000), worker);
  books.post(moneyOut("demo-power-" + day, day, "electricity", "bank", rnd.between(15, 25) * 1000), std::nullopt);
  books.post(moneyOut("demo-vet-" + day, day, "vet", "cash", rnd.between(3, 8) * 1000), std::nullopt);
}

// The lowest balance an account reached, day by day, and its first day.
struct Low {
  finance::Cents lowest = 0;
  std::string first;
};

// Sums debits less credits per date, in cents. The lowest balance starts at 0, so it is never
// positive: nets of -5,000, +2,000 and -8,000 run to -5,000, -3,000 and -11,000, and the lowest is
// -11,000.
Low lowestBalance(db::Sql& sql, const std::string& farmId, const char* code) {
  Low low;
  finance::Cents running = 0;
  for (const json& r : sql.all("SELECT l.entry_date AS d, SUM(l.debit_p - l.credit_p) AS net FROM fin_lines l "
                               "JOIN fin_accounts a ON a.id = l.account_id WHERE l.farm_id = ? AND a.code = ? "
                               "GROUP BY l.entry_date ORDER BY l.entry_date",
                               {farmId, code})) {
    if (low.first.empty()) low.first = r["d"].get<std::string>();
    running += r["net"].get<finance::Cents>();
    low.lowest = std::min(low.lowest, running);
  }
  return low;
}

// Starting balances dated on the first day money moved, each enough to
// cover the lowest the account fell to, plus a cushion.
void startingBalances(db::Sql& sql, Books& books, const api::Actor& owner, const std::string& today) {
  finance::Opening o{"demo-starting-balances", today, {}, {}};
  for (const auto& [field, code, cushion] : {std::tuple{"cash", finance::code::kCash, kCashCushion},
                                             {"bank", finance::code::kBank, kBankCushion},
                                             {"wallet", finance::code::kWallet, 0.0}}) {
    const Low low = lowestBalance(sql, owner.farmId, code);
    // The opening is dated on the earliest first day across the three accounts, or today if none
    // of them has lines.
    if (!low.first.empty()) o.date = std::min(o.date, low.first);
    // Because the lowest balance is never positive, cash and bank always open with at least their
    // cushion. The wallet has no cushion and opens only if it went below zero. Cash that fell to
    // -84,000 opens at 184,000.
    const double amount = cushion + finance::fromCents(-low.lowest);
    if (amount > 0) o.amounts.emplace_back(field, amount);
  }
  finance::postOpening(books.ledger(), sql, owner.farmId, owner.userId, o);
}

int calvesOf(db::Sql& sql, const Core& core, IdSource& ids, const api::Actor& owner) {
  int n = 0;
  for (const json& a : herd::AnimalService(sql, core.clock(), ids).list(owner.farmId, "active"))
    if (a["life_stage"] == "calf") ++n;
  return n;
}

}  // namespace

void makeDemoMoney(Core& core, const api::Actor& owner, const MoneyPlan& plan) {
  // The offset differs from the milk generator's, so one plan seed gives money its own stream of
  // numbers.
  DemoRandom rnd(plan.seed * 7919 + 23);
  core.database()->write([&](db::Sql& sql) {
    IdSource& ids = core.ids();
    Books books(sql, core, ids, owner);
    // The chart is made first, so the accounts exist even when no days are planned.
    books.ledger().ensureChart(owner.farmId);
    if (plan.days > 0) {
      finance::Parties parties(sql, core.clock(), ids);
      People people{addParty(parties, owner, "buyer", "Collection centre"),
                    addParty(parties, owner, "buyer", "Village shop"),
                    {addParty(parties, owner, "staff", "Bilal"), addParty(parties, owner, "staff", "Nadia")}};
      const int calves = calvesOf(sql, core, ids, owner);
      const auto days = milk::MilkService(sql, core.clock(), ids)
                            .dailyTotals(owner.farmId, daysBefore(plan.today, plan.days - 1), plan.today);
      finance::Cents owed = 0;
      long long weekIncome = 0;
      // The index counts day totals, not calendar days, so payments and week ends follow the order
      // of the totals.
      for (std::size_t i = 0; i < days.size(); ++i) {
        const DaySale s = sellDay(sql, core, ids, owner, rnd, days[i], calves);
        if (s.centre > 0) {
          finance::TypedEntry e = entry("milk_sale", "demo-centre-" + s.day, s.day);
          e.litres = s.centre;
          e.rate = kCentreRate;
          e.paid = "account";
          books.post(e, people.centre);
          // What the centre owes is kept in cents (litres × rupee rate × 100), while weekIncome
          // stays in whole rupees for payCosts.
          owed += static_cast<finance::Cents>(s.centre) * kCentreRate * 100;
        }
        if (s.shop > 0) {
          finance::TypedEntry e = entry("milk_sale", "demo-shop-" + s.day, s.day);
          e.litres = s.shop;
          e.rate = kShopRate;
          e.paid = "cash";
          books.post(e, people.shop);
        }
        weekIncome += static_cast<long long>(s.centre) * kCentreRate + static_cast<long long>(s.shop) * kShopRate;
        // This runs after the day's sales, so a payment includes that day's centre milk; anything
        // owed after the last payment stays unpaid.
        if ((i + 1) % kPaymentDays == 0 && owed > 0) {
          finance::TypedEntry pay = entry("money_in", "demo-paid-" + s.day, s.day);
          pay.reason = "buyer_paid";
          pay.into = "bank";
          pay.amount = owed;
          books.post(pay, people.centre);
          owed = 0;
        }
        const bool weekEnd = (i + 1) % 7 == 0;
        const bool monthStart = s.day.substr(8, 2) == "01";
        if (weekEnd || monthStart) {
          payCosts(books, people, s.day, weekEnd ? weekIncome : 0, monthStart, rnd);
          // Income resets only at week ends, so it gathers seven days of sales.
          if (weekEnd) weekIncome = 0;
        }
      }
    }
    // Runs last and even with no days, because it reads back every line already written in this
    // transaction to size the balances.
    startingBalances(sql, books, owner, plan.today);
  });
}

}  // namespace velmora::demo
