#pragma once
// The finance statements: cash book and account ledgers, trial balance,
// profit and loss, balance sheet, who owes whom, herd value and the
// accounts. Figures come from grouped queries in whole paise; only the
// ledgers' running balances and the ageing walk rows.
#include <optional>
#include <string>

#include "core/finance/report_reads.h"

namespace velmora::finance {

// The account ledger of a code written into the read's answer line by line
// with its running balance; false, with nothing written, when the farm
// lacks the account.
bool writeAccountLedger(JsonOut& out, ReportReads& r, const std::string& code, const std::string& from,
                        const std::string& to);
// The ledgers of the money accounts the farm has, as an array.
void writeCashBook(JsonOut& out, ReportReads& r, const std::string& from, const std::string& to);
json trialBalance(ReportReads& r, const std::string& to);
// `litresProduced`: the milk recorded in the period, as the milk service
// answers it; the books know only the litres sold.
json profitAndLoss(ReportReads& r, const std::string& from, const std::string& to, double litresProduced);
json balanceSheet(ReportReads& r, const std::string& to);
json ageing(ReportReads& r, const std::string& to);
json herdValue(ReportReads& r, const std::string& from, const std::string& to);

// Whole days from one YYYY-MM-DD date to another.
long long daysBetween(const std::string& from, const std::string& to);
// An open item's bucket by its age in days: current, month, twoMonths, older.
const char* ageBucket(long long days);

}  // namespace velmora::finance
