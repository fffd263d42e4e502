#pragma once
// Running totals a file keeps beside the records, so a balance or a day's
// milk is a sum over days rather than over every row the farm ever wrote.
//
// - `fin_account_days`: per account and day, the debits and credits of its
//   lines in whole paise, closings apart from the rest.
// - `fin_party_days`: per party and day, what its entries moved on party
//   accounts, the entries that raised the balance (`up_p`) apart from those
//   that lowered it (`down_p`), so ageing can still clear the oldest open
//   items first.
// - `milk_day_totals`: per day, the litres (whole hundredths) of the
//   records that count and how many animals gave them.
//
// Like local columns they are not declared tables: a backup, an export or a
// peer never carries them. Triggers keep them in the same transaction as
// the row, whoever writes it. What must stay true: each total equals what a
// fresh sum of the rows it covers gives; a ledger line whose local columns
// are not yet filled counts nowhere until it is.
#include <string>
#include <vector>

#include "core/db/sql.h"

namespace velmora::db {

// Makes the tables if missing, remakes the triggers, fills what a file from
// before lacks, and rebuilds the totals when the file's stamp is not this
// build's.
void applyLocalTotals(Sql& sql);

// Around writing many rows at once (a restore): the triggers are taken
// away, and afterwards the local columns are filled and every total worked
// out in one pass each, instead of one trigger per row.
void pauseLocalTotals(Sql& sql);
void rebuildLocalTotals(Sql& sql);

// The totals tables' names: owned like declared tables, never carried.
std::vector<std::string> localTotalsTables();

}  // namespace velmora::db
