#pragma once
// Rows written into a read's answer with a few columns changed on the way.
#include <string>
#include <vector>

#include "core/db/sql.h"

namespace velmora::db {

// What a read changes of its rows on the way out, by column name.
struct RowShape {
  std::vector<std::string> yesNo;     // stored 0/1 written as false/true; NULL stays null
  std::vector<std::string> leaveOut;  // not written (money for someone who may not see it)
};
void writeRows(JsonOut& out, Sql& sql, const std::string& query, const Params& params, const RowShape& shape);

}  // namespace velmora::db
