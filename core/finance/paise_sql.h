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

// The same over an account's day totals (`fin_account_days`, aliased `d`),
// which balances and statements read in place of the lines.
inline constexpr const char* kDayNet = "(d.debit_p - d.credit_p)";
inline constexpr const char* kDayNotClosing = "d.closing = 0";
// A party's change over its day totals (`fin_party_days`, aliased `pd`).
inline constexpr const char* kPartyDayNet = "(pd.up_p + pd.down_p)";

}  // namespace velmora::finance::paise
