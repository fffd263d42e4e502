/*
 * Builds the finance statements from ReportReads rows, keeping sums in integer cents and turning
 * them into rupees only when writing. The ledgers and cash book stream into a JsonOut with a
 * running balance on each line. The other statements return a json value made from grouped nets,
 * whose positive side is debit. Ageing gathers each party's daily rows into a run and ages only
 * what that party's payments leave open.
 */
#include "core/finance/reports.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/finance/account_codes.h"
#include "core/util/json_out.h"

namespace velmora::finance {

namespace {

// A non-number, such as a null sum, counts as 0.
Cents cents(const json& v) { return v.is_number() ? v.get<Cents>() : 0; }

// Reads year, month and day at fixed offsets of a YYYY-MM-DD string, without checking the form.
std::chrono::sys_days day(const std::string& d) {
  using namespace std::chrono;
  return sys_days{year{std::atoi(d.substr(0, 4).c_str())} / month{static_cast<unsigned>(std::atoi(d.substr(5, 2).c_str()))} /
                  std::chrono::day{static_cast<unsigned>(std::atoi(d.substr(8, 2).c_str()))}};
}

// Debit-positive for assets and expenses; credit-positive otherwise.
int sign(const std::string& rootType) { return rootType == "asset" || rootType == "expense" ? 1 : -1; }

json amountRow(const json& a, Cents amount) {
  return json{{"code", a["code"]}, {"name", a["name"]}, {"amount", fromCents(amount)}};
}

// Rounds to 1/scale: scale 100 gives two places, 1000 gives three, e.g. ratio(3000, 12000, 1000) =
// 0.25. Callers test the denominator first.
double ratio(double num, double den, double scale) { return std::round(num / den * scale) / scale; }

}  // namespace

// Counts calendar days through sys_days, so 2024-02-29 to 2024-03-01 is 1; it is negative when to
// comes before from.
long long daysBetween(const std::string& from, const std::string& to) { return (day(to) - day(from)).count(); }

// A negative count, for a date after to, falls in current.
const char* ageBucket(long long days) {
  if (days <= 7) return "current";
  if (days <= 30) return "month";
  if (days <= 60) return "twoMonths";
  return "older";
}

bool writeAccountLedger(JsonOut& out, ReportReads& r, const std::string& code, const std::string& from,
                        const std::string& to) {
  auto account = r.accountByCode(code);
  if (!account) return false;
  const std::string id = (*account)["id"];
  const int s = sign((*account)["root_type"]);
  // The opening is the net of all lines before from, in the account's sign. A 100 credit to income
  // gives a net of −100; times −1 it becomes 100.
  const Cents opening = s * r.accountNetBefore(id, from);
  Cents running = opening;
  out.startObject();
  out.field("account", json{{"code", (*account)["code"]}, {"name", (*account)["name"]}, {"root_type", (*account)["root_type"]}});
  out.field("opening", fromCents(opening));
  out.key("lines");
  out.startArray();
  r.eachAccountLine(id, from, to, [&](const db::Row& l) {
    const Cents dr = l.integer(4), cr = l.integer(5);
    // Each line moves the balance by its signed debit minus credit, e.g. a 250.5 credit to income:
    // 100 + 250.5 = 350.5.
    running += s * (dr - cr);
    out.startObject();
    // The first four columns are written as they come, so a line with no party stays null.
    for (const auto& [name, at] : {std::pair{"date", 0}, {"voucher_no", 1}, {"memo", 2}, {"party", 3}}) {
      out.key(name);
      l.write(out, at);
    }
    out.field("debit", fromCents(dr));
    out.field("credit", fromCents(cr));
    out.field("balance", fromCents(running));
    out.endObject();
  });
  out.endArray();
  out.field("closing", fromCents(running));
  out.endObject();
  return true;
}

void writeCashBook(JsonOut& out, ReportReads& r, const std::string& from, const std::string& to) {
  out.startArray();
  // The return value is dropped, so a money account the farm lacks simply adds nothing to the
  // array.
  for (const char* money : code::kMoneyAccounts) writeAccountLedger(out, r, money, from, to);
  out.endArray();
}

json trialBalance(ReportReads& r, const std::string& to) {
  json rows = json::array();
  Cents debit = 0, credit = 0;
  // The nets run from the start of the books to to. A positive net goes in the debit column and a
  // negative one in the credit column, so the totals match whenever the lines balance.
  for (const auto& a : r.accountNets(to)) {
    const Cents net = cents(a["net"]);
    if (net == 0) continue;
    const Cents dr = net > 0 ? net : 0, cr = net < 0 ? -net : 0;
    debit += dr;
    credit += cr;
    rows.push_back({{"code", a["code"]}, {"name", a["name"]}, {"root_type", a["root_type"]},
                    {"debit", fromCents(dr)}, {"credit", fromCents(cr)}});
  }
  return json{{"rows", rows}, {"totalDebit", fromCents(debit)}, {"totalCredit", fromCents(credit)}};
}

json profitAndLoss(ReportReads& r, const std::string& from, const std::string& to, double litresProduced) {
  json income = json::array(), expenses = json::array();
  Cents totalIncome = 0, totalExpenses = 0, milkIncome = 0, feedCost = 0;
  // Income nets are credit-heavy, so they are negated to show as positive. Milk income is taken
  // from the milk sales code alone. Feed cost adds up every expense whose code is in kFeedCosts.
  for (const auto& a : r.incomeAndCostsByAccount(from, to)) {
    const Cents net = cents(a["net"]);
    if (net == 0) continue;
    if (a["root_type"] == "income") {
      income.push_back(amountRow(a, -net));
      totalIncome -= net;
      if (a["code"] == code::kMilkSales) milkIncome = -net;
    } else {
      expenses.push_back(amountRow(a, net));
      totalExpenses += net;
      for (const char* f : code::kFeedCosts)
        if (a["code"] == f) feedCost += net;
    }
  }
  // Litres sold come from the books' line quantities, apart from the produced litres the caller
  // supplies.
  const double litres = r.milkLitresSold(from, to);
  const double milkRs = fromCents(milkIncome);
  json milk{{"litres", litres},
            {"income", milkRs},
            {"pricePerLitre", litres > 0 ? json(ratio(milkRs, litres, 100)) : json(nullptr)},
            {"feedCost", fromCents(feedCost)},
            {"feedShare", milkIncome > 0 ? json(ratio(fromCents(feedCost), milkRs, 1000)) : json(nullptr)},
            // Every cost over the litres sold through the books, and over the
            // litres milked: the second is what a litre cost the farm to make.
            {"costPerLitre", litres > 0 ? json(ratio(fromCents(totalExpenses), litres, 100)) : json(nullptr)},
            {"litresProduced", litresProduced},
            {"costPerLitreProduced",
             litresProduced > 0 ? json(ratio(fromCents(totalExpenses), litresProduced, 100)) : json(nullptr)},
            {"incomeOverFeedCost", fromCents(milkIncome - feedCost)}};
  return json{{"income", income},
              {"expenses", expenses},
              {"totalIncome", fromCents(totalIncome)},
              {"totalExpenses", fromCents(totalExpenses)},
              {"profit", fromCents(totalIncome - totalExpenses)},
              {"milk", milk}};
}

// Income and expense are never listed. Their nets to date gather into profitSoFar, shown as one
// line with an empty code and added to equity. Liabilities and equity are negated to show credits
// as positive.
json balanceSheet(ReportReads& r, const std::string& to) {
  json assets = json::array(), liabilities = json::array(), equity = json::array();
  Cents ta = 0, tl = 0, te = 0, profitSoFar = 0;
  for (const auto& a : r.accountNets(to)) {
    const Cents net = cents(a["net"]);
    const std::string root = a["root_type"];
    if (root == "income" || root == "expense") {
      profitSoFar -= net;
      continue;
    }
    if (net == 0) continue;
    if (root == "asset") {
      assets.push_back(amountRow(a, net));
      ta += net;
    } else if (root == "liability") {
      liabilities.push_back(amountRow(a, -net));
      tl -= net;
    } else {
      equity.push_back(amountRow(a, -net));
      te -= net;
    }
  }
  if (profitSoFar != 0) {
    equity.push_back({{"code", ""},
                      {"name", profitSoFar > 0 ? "Profit so far (before tax)" : "Loss so far (before tax)"},
                      {"amount", fromCents(profitSoFar)}});
    te += profitSoFar;
  }
  return json{{"assets", assets},           {"liabilities", liabilities},       {"equity", equity},
              {"totalAssets", fromCents(ta)}, {"totalLiabilities", fromCents(tl)}, {"totalEquity", fromCents(te)}};
}

namespace {

// One party's signed daily changes, filled in the order the rows arrive.
struct PartyRun {
  std::string id, name, kind;
  std::vector<std::pair<std::string, Cents>> changes;  // date, change; oldest day first
};

// Payments clear the oldest open items first; what is left is aged.
json ageRow(const PartyRun& p, const std::string& to) {
  Cents total = 0;
  for (const auto& [d, c] : p.changes) total += c;
  const int s = total > 0 ? 1 : -1;
  Cents pool = 0;
  for (const auto& [d, c] : p.changes)
    if (s * c < 0) pool -= s * c;
  Cents buckets[4] = {0, 0, 0, 0};
  static const char* names[4] = {"current", "month", "twoMonths", "older"};
  for (const auto& [d, c] : p.changes) {
    Cents open = s * c;
    if (open <= 0) continue;
    const Cents used = std::min(open, pool);
    open -= used;
    pool -= used;
    if (open <= 0) continue;
    const std::string b = ageBucket(daysBetween(d, to));
    for (int i = 0; i < 4; ++i)
      if (b == names[i]) buckets[i] += open;
  }
  json row{{"party_id", p.id}, {"name", p.name}, {"kind", p.kind},
           {"total", fromCents(total < 0 ? -total : total)}};
  for (int i = 0; i < 4; ++i) row[names[i]] = fromCents(buckets[i]);
  return row;
}

}  // namespace

json ageing(ReportReads& r, const std::string& to) {
  std::vector<PartyRun> runs;
  // A day's raising and lowering entries stay apart, so what one day paid
  // still clears older items first.
  r.eachPartyDayAsOf(to, [&](const db::Row& d) {
    // Rows must come grouped by party; a new run starts each time the party id changes.
    if (runs.empty() || runs.back().id != d.text(0))
      runs.push_back({std::string(d.text(0)), std::string(d.text(1)), std::string(d.text(2)), {}});
    for (const int at : {4, 5})
      if (d.integer(at) != 0) runs.back().changes.emplace_back(std::string(d.text(3)), d.integer(at));
  });
  json owed = json::array(), owing = json::array();
  for (const auto& p : runs) {
    Cents total = 0;
    for (const auto& [d, c] : p.changes) total += c;
    // Settled parties are left out; a positive total means the party owes the farm.
    if (total == 0) continue;
    (total > 0 ? owed : owing).push_back(ageRow(p, to));
  }
  return json{{"theyOweMe", owed}, {"iOwe", owing}};
}

json herdValue(ReportReads& r, const std::string& from, const std::string& to) {
  json rows = json::array();
  Cents t[4] = {0, 0, 0, 0};
  // The closing value is derived, not read: 0 opening + 8000 added − 8000 removed = 0.
  for (const auto& a : r.livestockMovements(from, to)) {
    const Cents v[4] = {cents(a["opening"]), cents(a["added"]), cents(a["removed"]),
                        cents(a["opening"]) + cents(a["added"]) - cents(a["removed"])};
    for (int i = 0; i < 4; ++i) t[i] += v[i];
    rows.push_back({{"code", a["code"]}, {"name", a["name"]}, {"opening", fromCents(v[0])}, {"added", fromCents(v[1])},
                    {"removed", fromCents(v[2])}, {"closing", fromCents(v[3])}});
  }
  return json{{"rows", rows},
              {"total", {{"opening", fromCents(t[0])}, {"added", fromCents(t[1])}, {"removed", fromCents(t[2])},
                         {"closing", fromCents(t[3])}}}};
}

}  // namespace velmora::finance
