#pragma once
// Columns a file keeps beside a table's declared ones. They are worked out
// from other records so that reads can filter and sum on them with an
// index; they are not part of the declaration, so a backup, an export or a
// peer never carries them. The owner writes them with each row; rows that
// arrive without them (a file from before they existed, a restore) are
// filled when the database opens and after a restore.
#include <string>
#include <vector>

#include "core/db/schema.h"
#include "core/db/sql.h"

namespace velmora::db {

struct LocalColumns {
  std::string table;
  std::vector<Column> columns;
  std::vector<Index> indexes;
  std::string unfilled;  // SQL condition, true for a row still to be filled
  std::string fill;      // SET list that works the columns out for such a row
};

const std::vector<LocalColumns>& localColumns();

// The partial index that finds unfilled rows without a scan of the table.
std::string unfilledIndexName(const LocalColumns& l);

// Fills the local columns of every row that lacks them; answers how many.
int fillLocalColumns(Sql& sql);

}  // namespace velmora::db
