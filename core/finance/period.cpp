/*
 * Works out accounting-year bounds and keeps the period lock and the year closings.
 * `accountingYear` is pure date arithmetic on "YYYY-MM-DD" text. `lock` and `closeYear` both write
 * `locked_through`: `lock` never sets it below the last closing's date, and `closeYear` only
 * raises it. `closeYear` sums each income and expense account up to the year end and posts one
 * `closing` entry, keyed by that year end, which zeroes them against retained earnings.
 */
#include "core/finance/period.h"

#include <cstdio>

#include "core/api/api_error.h"
#include "core/finance/account_codes.h"
#include "core/finance/money.h"
#include "core/finance/paise_sql.h"

namespace velmora::finance {

namespace {

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A Gregorian leap year: 2000 is one, 1900 is not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

std::string ymd(int y, int m, int d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

}  // namespace

YearSpan accountingYear(const std::string& date, int startMonth) {
  const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2));
  // With years starting in month 4, a February date of year Y belongs to the year that began in
  // Y-1.
  const int fromYear = m >= startMonth ? y : y - 1;
  if (startMonth == 1) return {ymd(fromYear, 1, 1), ymd(fromYear, 12, 31)};
  const int endMonth = startMonth - 1;
  // The year ends on the last day of the month before `startMonth`, in the next year. A March
  // start therefore ends in February, on day 28 or 29.
  return {ymd(fromYear, startMonth, 1), ymd(fromYear + 1, endMonth, daysInMonth(fromYear + 1, endMonth))};
}

std::optional<std::string> Period::lastYearClosed(const std::string& farmId) {
  auto row = sql_.one("SELECT MAX(entry_date) AS d FROM fin_entries WHERE farm_id = ? AND kind = 'closing'", {farmId});
  if (!row || !(*row)["d"].is_string()) return std::nullopt;
  return (*row)["d"].get<std::string>();
}

std::optional<std::string> Period::lock(const std::string& farmId, const std::optional<std::string>& through,
                                        const std::string& today) {
  // Plain string comparison orders "YYYY-MM-DD" dates correctly.
  if (through && *through > today) throw api::invalidRequest("The books cannot be closed past today.");
  std::optional<std::string> next = through;
  // A missing `through`, or one before the last closing, is raised to that closing. The lock is
  // cleared only when no year has been closed.
  if (auto closed = lastYearClosed(farmId); closed && (!next || *next < *closed)) next = closed;
  sql_.run("UPDATE fin_settings SET locked_through = ? WHERE id = ?", {next, farmId});
  return next;
}

Period::Closed Period::closeYear(const std::string& farmId, const std::string& yearEnd, const std::string& today,
                                 const std::string& createdBy) {
  if (yearEnd > today) throw api::invalidRequest("That year has not ended yet.");
  // Net debit paise per income and expense account up to the year end;
  // earlier closings are included so only what they did not move remains.
  auto nets = sql_.all(
      std::string("SELECT a.code, SUM(") + paise::kNet + ") AS net FROM fin_accounts a "
      "CROSS JOIN fin_lines l ON l.farm_id = a.farm_id AND l.account_id = a.id AND l.entry_date <= ? "
      "WHERE a.farm_id = ? AND a.root_type IN ('income', 'expense') GROUP BY a.code HAVING net <> 0 ORDER BY a.code",
      {yearEnd, farmId});
  PostIn in = newPost(farmId, yearEnd, "closing");
  in.memo = "Year closed: to " + yearEnd;
  in.createdBy = createdBy;
  in.idempotencyKey = "close-year:" + yearEnd;
  // Profit is minus the sum of the net debits. For example, income netting -100000 paise and
  // expenses netting 25000 give 75000 paise, credited to retained earnings.
  Cents profit = 0;
  for (const auto& row : nets) {
    const Cents net = row["net"].get<Cents>();
    profit -= net;
    LineIn line;
    line.account = row["code"].get<std::string>();
    // The opposite side empties the account.
    if (net > 0) line.credit = net;
    else line.debit = -net;
    in.lines.push_back(line);
  }
  // When an entry already carries this year end's key, neither the nothing-to-close refusal nor
  // the earnings line applies. `postEntry` receives the same key.
  const bool replay = ledger_.entryForKey(farmId, *in.idempotencyKey).has_value();
  if (!replay) {
    if (in.lines.empty()) throw api::invalidRequest("There is nothing to close for that year.");
    LineIn earnings;
    earnings.account = code::kRetainedEarnings;
    if (profit > 0) earnings.credit = profit;
    else if (profit < 0) earnings.debit = -profit;
    // A year that exactly broke even gets no retained-earnings line, because the account lines
    // already balance.
    if (profit != 0) in.lines.push_back(earnings);
  }
  const std::string id = ledger_.postEntry(in);
  auto lockNow = ledger_.lockedThrough(farmId);
  // Only raises the lock. A later lock that is already set is kept.
  if (!lockNow || *lockNow < yearEnd)
    sql_.run("UPDATE fin_settings SET locked_through = ? WHERE id = ?", {yearEnd, farmId});
  return {id, yearEnd};
}

}  // namespace velmora::finance
