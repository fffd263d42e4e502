/*
 * Fills a farm's ledger with a few years of made-up entries by writing rows straight into the
 * finance tables. One write makes sure the chart exists, adds the parties, maps account codes to
 * ids and finds the next voucher number. Then entries are drawn in date order, in transactions of
 * 5000, and about one in fifty undoes an earlier entry. A last write stores the next voucher
 * number. The whole ledger comes from one splitmix64 stream, so its draws, line ids included, must
 * keep their order for a seed to give the same books.
 */
#include "tools/demo/demo_ledger.h"

#include <chrono>
#include <map>
#include <vector>

#include "core/finance/chart.h"
#include "core/finance/money.h"

namespace velmora::demo {

namespace {

// splitmix64: the same books with every compiler and standard library.
class Random {
 public:
  // Any seed works, zero included, since every call first adds the fixed increment to the state.
  explicit Random(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Needs hi >= lo. The result lies in lo..hi inclusive, so between(1, 100) has 100 outcomes.
  long long between(long long lo, long long hi) {
    return lo + static_cast<long long>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Fills each x with a hex digit from the stream and keeps the version-4 pattern's fixed 4 and 8,
  // so ids repeat with the seed.
  std::string uuid() {
    static const char* hex = "0123456789abcdef";
    std::string s = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
    for (auto& c : s)
      if (c == 'x') c = hex[next() & 15];
    return s;
  }

 private:
  std::uint64_t s_;
};

// One side of an entry. An empty party or animal is written as NULL, and a quantity of 0 writes no
// quantity or unit.
struct Line {
  std::string code;
  bool debit;
  finance::Cents cents;
  std::string party, animal;
  double quantity = 0;  // 0: none
};

// reverses holds the id of the entry this one undoes, or is empty.
struct Entry {
  std::string id, date, kind, memo;
  long long voucher;
  std::string reverses;
  std::vector<Line> lines;
};

std::string dayText(std::chrono::sys_days d) {
  const std::chrono::year_month_day ymd{d};
  char buf[11];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

// Expects YYYY-MM-DD and reads the fields at fixed offsets.
std::chrono::sys_days parseDay(const std::string& d) {
  using namespace std::chrono;
  return sys_days{year{std::stoi(d.substr(0, 4))} / month{static_cast<unsigned>(std::stoi(d.substr(5, 2)))} /
                  day{static_cast<unsigned>(std::stoi(d.substr(8, 2)))}};
}

struct People {
  std::vector<std::string> buyers, suppliers, staff, lenders;
};

// Adds 12 parties in four groups and returns their new ids by group, so entries can name them.
People addPeople(db::Sql& sql, Random& rnd, const Clock& clock, const std::string& farm) {
  People p;
  const struct {
    const char* kind;
    std::vector<std::string>* into;
    std::vector<const char*> names;
  } groups[] = {{"buyer", &p.buyers, {"Nestle collection centre", "Haleeb chiller", "Tariq doodhi", "Village shop"}},
                {"supplier", &p.suppliers, {"Punjab Feeds", "Ali Khal Store", "Vet Medicos", "Diesel pump"}},
                {"staff", &p.staff, {"Bilal", "Aslam", "Nadia"}},
                {"lender", &p.lenders, {"Uncle Rashid"}}};
  for (const auto& g : groups)
    for (const char* name : g.names) {
      const std::string id = rnd.uuid();
      sql.run("INSERT INTO fin_parties (id, farm_id, kind, name, phone, is_active, created_by, created_at) "
              "VALUES (?, ?, ?, ?, NULL, 1, 'demo', ?)",
              {id, farm, g.kind, name, isoMoment(clock.nowMillis())});
      g.into->push_back(id);
    }
  return p;
}

// v must be non-empty, since the draw is taken modulo its size.
template <class T>
const T& pick(Random& rnd, const std::vector<T>& v) {
  return v[static_cast<std::size_t>(rnd.between(0, static_cast<long long>(v.size()) - 1))];
}

// One farm-like entry; amounts in whole paise.
Entry randomEntry(Random& rnd, const People& p) {
  Entry e;
  // Of 100 rolls, 35 are milk sales, 15 buyer payments, 10 credit purchases, 8 supplier payments,
  // 8 wages, 12 farm expenses, 4 manure sales, 3 animal purchases and 5 worker advances.
  const long long roll = rnd.between(1, 100);
  // Every entry is one debit and one credit of the same amount, so every entry balances.
  auto pair = [&](std::string dr, std::string cr, finance::Cents c, std::string drParty = "", std::string crParty = "") {
    e.lines = {{std::move(dr), true, c, std::move(drParty), ""}, {std::move(cr), false, c, std::move(crParty), ""}};
  };
  if (roll <= 35) {
    const std::string& b = pick(rnd, p.buyers);
    const long long litres = rnd.between(20, 400);
    // 110 to 150 rupees a litre in paise. For example, 100 L at 12000 gives 1,200,000 paise, which
    // is 12,000 rupees.
    const finance::Cents c = litres * rnd.between(11000, 15000);
    e.kind = "milk_sale";
    e.memo = "Milk " + std::to_string(litres) + " L";
    pair("1100", "4000", c, b, b);
    // The litres go on the credit line, where insertBatch also writes the unit L.
    e.lines[1].quantity = static_cast<double>(litres);
  } else if (roll <= 50) {
    const std::string& b = pick(rnd, p.buyers);
    e.kind = "payment_received";
    e.memo = "Payment from buyer";
    pair("1000", "1100", rnd.between(5000, 60000) * 100, "", b);
  } else if (roll <= 60) {
    const std::string& s = pick(rnd, p.suppliers);
    e.kind = "purchase";
    e.memo = "Wanda (concentrate) on credit";
    pair(pick(rnd, std::vector<std::string>{"5000", "5010", "5020", "5040"}), "2000", rnd.between(2000, 80000) * 100, s, s);
  } else if (roll <= 68) {
    const std::string& s = pick(rnd, p.suppliers);
    e.kind = "payment_made";
    e.memo = "Paid supplier";
    pair("2000", "1010", rnd.between(2000, 60000) * 100, s);
  } else if (roll <= 76) {
    e.kind = "money_out";
    e.memo = "Wages";
    pair("5200", "1000", rnd.between(15000, 35000) * 100, pick(rnd, p.staff));
  } else if (roll <= 88) {
    e.kind = "money_out";
    e.memo = "Farm expense";
    // Unlike the other kinds, this adds 0 to 99 paise, so expenses are not whole rupees.
    pair(pick(rnd, std::vector<std::string>{"5100", "5300", "5310", "5400", "6000", "6900"}), "1000",
         rnd.between(300, 20000) * 100 + rnd.between(0, 99));
  } else if (roll <= 92) {
    e.kind = "money_in";
    e.memo = "Manure sold";
    pair("1020", "4200", rnd.between(500, 5000) * 100);
  } else if (roll <= 95) {
    e.kind = "animal_purchase";
    e.memo = "Bought animal";
    pair(rnd.between(0, 1) ? "1400" : "1410", "1010", rnd.between(40000, 250000) * 100);
    // The animal id is a fresh id from the stream, drawn on the debit line only.
    e.lines[0].animal = rnd.uuid();
  } else {
    e.kind = "money_out";
    e.memo = "Advance to worker";
    pair("1150", "1000", rnd.between(1000, 10000) * 100, pick(rnd, p.staff));
  }
  return e;
}

// An empty string is written as NULL.
db::Value orNull(const std::string& s) { return s.empty() ? db::Value() : db::Value(s); }

// Writes all the entry rows before any line rows, 200 rows to a statement, so each line's entry
// already exists when the line is inserted.
void insertBatch(db::Sql& sql, const std::vector<Entry>& batch, const std::string& farm,
                 const std::map<std::string, std::string>& accounts, Random& rnd, const std::string& at) {
  // Many rows per statement: the bulk path of the same rows postEntry writes.
  constexpr std::size_t kRows = 200;
  for (std::size_t start = 0; start < batch.size(); start += kRows) {
    std::string q = "INSERT INTO fin_entries (id, farm_id, voucher_no, entry_date, kind, memo, source_type, source_id, "
                    "idempotency_key, reverses_entry_id, created_by, created_at) VALUES ";
    db::Params params;
    for (std::size_t i = start; i < batch.size() && i < start + kRows; ++i) {
      const Entry& e = batch[i];
      q += (i == start ? "" : ", ");
      q += "(?, ?, ?, ?, ?, ?, NULL, NULL, NULL, ?, 'demo', ?)";
      for (db::Value v : {db::Value(e.id), db::Value(farm), db::Value(e.voucher), db::Value(e.date), db::Value(e.kind),
                          db::Value(e.memo), orNull(e.reverses), db::Value(at)})
        params.push_back(std::move(v));
    }
    sql.run(q, params);
  }
  // The lines of every entry are flattened in entry order, so a line batch can span entries.
  // line_no is the line's place in its entry, counted from 1.
  std::vector<std::pair<const Entry*, std::size_t>> lines;
  for (const Entry& e : batch)
    for (std::size_t n = 0; n < e.lines.size(); ++n) lines.emplace_back(&e, n);
  for (std::size_t start = 0; start < lines.size(); start += kRows) {
    std::string q = "INSERT INTO fin_lines (id, farm_id, entry_id, line_no, account_id, party_id, animal_id, debit, "
                    "credit, quantity, unit, note, entry_date, entry_kind, debit_p, credit_p) VALUES ";
    db::Params params;
    for (std::size_t i = start; i < lines.size() && i < start + kRows; ++i) {
      const Entry& e = *lines[i].first;
      const Line& l = e.lines[lines[i].second];
      q += (i == start ? "" : ", ");
      q += "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?)";
      // Each amount is written twice, as a decimal through fromCents and as whole paise in debit_p
      // and credit_p. accounts.at throws if the chart has no account with the line's code.
      for (db::Value v : {db::Value(rnd.uuid()), db::Value(farm), db::Value(e.id),
                          db::Value(static_cast<long long>(lines[i].second + 1)), db::Value(accounts.at(l.code)),
                          orNull(l.party), orNull(l.animal), db::Value(finance::fromCents(l.debit ? l.cents : 0)),
                          db::Value(finance::fromCents(l.debit ? 0 : l.cents)),
                          l.quantity != 0 ? db::Value(l.quantity) : db::Value(),
                          l.quantity != 0 ? db::Value("L") : db::Value(), db::Value(e.date), db::Value(e.kind),
                          db::Value(l.debit ? l.cents : 0), db::Value(l.debit ? 0 : l.cents)})
        params.push_back(std::move(v));
    }
    sql.run(q, params);
  }
}

}  // namespace

void makeDemoLedger(db::Database& db, const Clock& clock, IdSource& ids, const LedgerPlan& plan) {
  if (plan.entries <= 0) return;
  // Mixes the seed with a constant, so the ledger draws differ from other streams built from the
  // same seed.
  Random rnd(plan.seed ^ 0x6C65646765720000ULL);  // its own stream, apart from the herd's
  People people;
  std::map<std::string, std::string> accounts;
  long long voucher = 1;
  db.write([&](db::Sql& sql) {
    finance::ensureChart(sql, clock, ids, plan.farmId);
    people = addPeople(sql, rnd, clock, plan.farmId);
    // Maps account codes to this farm's account ids for insertBatch.
    for (const auto& a : sql.all("SELECT id, code FROM fin_accounts WHERE farm_id = ?", {plan.farmId}))
      accounts[a["code"].get<std::string>()] = a["id"].get<std::string>();
    auto top = sql.one("SELECT MAX(voucher_no) AS v FROM fin_entries WHERE farm_id = ?", {plan.farmId});
    // New vouchers follow the highest one the farm already has, or start at 1.
    if (top && (*top)["v"].is_number()) voucher = (*top)["v"].get<long long>() + 1;
  });

  const auto last = parseDay(plan.today);
  const long long span = 3 * 365;
  const std::string at = isoMoment(clock.nowMillis());
  std::vector<Entry> recent;  // live entries a later reversal may pick
  constexpr int kPerTransaction = 5000;
  for (int done = 0; done < plan.entries;) {
    std::vector<Entry> batch;
    for (; done < plan.entries && static_cast<int>(batch.size()) < kPerTransaction; ++done) {
      // Spreads the entries evenly over three years ending today, in date order. With 1095
      // entries, entry 0 is 1094 days back, each entry is one day later, and the last is today.
      const std::string date = dayText(last - std::chrono::days(span - span * (done + 1) / plan.entries));
      Entry e;
      // About 2% of entries undo an earlier live entry, taken from the newest 200 kept in recent.
      if (!recent.empty() && rnd.between(1, 100) <= 2) {
        const std::size_t k = static_cast<std::size_t>(rnd.between(0, static_cast<long long>(recent.size()) - 1));
        // A copy, because the erase on the next line would leave a reference pointing at another
        // entry.
        const Entry undone = recent[k];
        recent.erase(recent.begin() + static_cast<std::ptrdiff_t>(k));
        e.kind = "reversal";
        e.memo = "Reversal of voucher " + std::to_string(undone.voucher);
        e.reverses = undone.id;
        e.lines = undone.lines;
        // The same lines with debit and credit swapped, so together the two entries cancel.
        for (auto& l : e.lines) l.debit = !l.debit;
      } else {
        e = randomEntry(rnd, people);
      }
      e.id = rnd.uuid();
      e.date = date;
      e.voucher = voucher++;
      // A reversal is never put in recent, and a reversed entry is taken out of it, so no entry is
      // undone twice and no reversal is undone.
      if (e.kind != "reversal") {
        recent.push_back(e);
        if (recent.size() > 200) recent.erase(recent.begin());
      }
      batch.push_back(std::move(e));
    }
    // Each batch gets its own transaction. rnd also draws the line ids here, so its calls stay in
    // order.
    db.write([&](db::Sql& sql) { insertBatch(sql, batch, plan.farmId, accounts, rnd, at); });
  }
  db.write([&](db::Sql& sql) {
    // Stores the first unused voucher number under the farm's id, inserting the counter row if the
    // update matched no row.
    if (sql.run("UPDATE fin_voucher_counters SET next_no = ? WHERE id = ?", {voucher, plan.farmId}) == 0)
      sql.run("INSERT INTO fin_voucher_counters (id, farm_id, next_no) VALUES (?, ?, ?)",
              {plan.farmId, plan.farmId, voucher});
  });
}

}  // namespace velmora::demo
