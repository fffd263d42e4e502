#include "core/db/schema_local.h"

#include "core/db/schema_decl.h"

namespace velmora::db {

const std::vector<LocalColumns>& localColumns() {
  static const std::vector<LocalColumns> local = {
      // The ledger line carries its entry's day and kind and its amounts in
      // whole paise, so the statements filter and sum lines alone, never
      // through REAL and never through a join to every entry. Entries are
      // never edited, so the copies never go stale.
      {"fin_lines",
       columns("entry_date text, entry_kind text, debit_p integer, credit_p integer"),
       {{"by_account_day", {"farm_id", "account_id", "entry_date", "entry_kind", "debit_p", "credit_p"}},
        {"by_party_day", {"farm_id", "party_id", "account_id", "entry_date", "entry_id", "debit_p", "credit_p"}},
        {"by_animal", {"farm_id", "animal_id"}}},
       "entry_date IS NULL OR entry_kind IS NULL OR debit_p IS NULL OR credit_p IS NULL",
       "entry_date = (SELECT e.entry_date FROM fin_entries e WHERE e.id = fin_lines.entry_id), "
       "entry_kind = (SELECT e.kind FROM fin_entries e WHERE e.id = fin_lines.entry_id), "
       "debit_p = CAST(ROUND(COALESCE(debit, 0) * 100) AS INTEGER), "
       "credit_p = CAST(ROUND(COALESCE(credit, 0) * 100) AS INTEGER)"},
  };
  return local;
}

std::string unfilledIndexName(const LocalColumns& l) { return l.table + "__unfilled"; }

int fillLocalColumns(Sql& sql) {
  int n = 0;
  for (const auto& l : localColumns())
    n += sql.run("UPDATE \"" + l.table + "\" SET " + l.fill + " WHERE " + l.unfilled);
  return n;
}

}  // namespace velmora::db
