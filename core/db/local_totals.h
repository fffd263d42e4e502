#pragma once
// Running totals a file keeps beside the books, so a balance is a sum over
// days rather than over every line the farm ever wrote.
//
// - `fin_account_days`: per account and day, the debits and credits of its
//   lines in whole paise, closings apart from the rest.
// - `fin_party_days`: per party and day, what its entries moved on party
//   accounts, the entries that raised the balance (`up_p`) apart from those
//   that lowered it (`down_p`), so ageing can still clear the oldest open
//   items first.
//
// Like local columns they are not declared tables: a backup, an export or a
// peer never carries them. Triggers on `fin_lines` keep them in the same
// transaction as the line, whoever writes it. What must stay true: each
// total equals the sum of the filled lines it covers; a line whose local
// columns are not yet filled counts nowhere until it is.
#include <string>
#include <vector>

#include "core/db/sql.h"

namespace velmora::db {

// Makes the tables if missing, remakes the triggers, and rebuilds the
// totals when the file's stamp is not this build's (a file from before
// them, or one whose totals were worked out differently).
void applyLocalTotals(Sql& sql);

// Fills the unfilled lines' local columns and then the totals from scratch:
// one pass over the lines instead of one trigger per line, for a restore or
// a file from before the local columns. Answers how many lines were filled.
int fillLocalColumnsAndTotals(Sql& sql);

// The totals tables' names: owned like declared tables, never carried.
const std::vector<std::string>& localTotalsTables();

}  // namespace velmora::db
