#pragma once
// The SQL that reads ledger amounts, in one place. Every line carries its
// amounts in whole paise (`debit_p`, `credit_p`) and its entry's day and kind
// (`entry_date`, `entry_kind`), written by the ledger with the line, so sums
// stay in integers and the statements read the lines alone through the
// index on (farm, account, day). A line is always aliased `l`.
namespace velmora::finance::paise {

inline constexpr const char* kDr = "l.debit_p";
inline constexpr const char* kCr = "l.credit_p";
// Debits minus credits of one line.
inline constexpr const char* kNet = "(l.debit_p - l.credit_p)";
// Closing entries move income and costs into retained earnings; the profit
// of a period is read without them.
inline constexpr const char* kNotClosing = "l.entry_kind <> 'closing'";

}  // namespace velmora::finance::paise
