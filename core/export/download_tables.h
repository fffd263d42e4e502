#pragma once
// Which table goes where in the farm-data download. Every table of the
// farm's declaration is sorted into exactly one of: a section's file, a
// table left out on purpose (with the reason written into the download), a
// child table reached through its parent, or the unchecked list. A table
// added to the declaration and to no list lands in the unchecked list by
// itself, so the download can never miss a table without naming it.
#include <optional>
#include <string>
#include <vector>

#include "core/db/schema.h"

namespace velmora::exporting {

enum class TableFate { Section, LeftOut, Child, Unchecked, NotFarmScoped };

struct TablePlace {
  std::string table;
  TableFate fate = TableFate::NotFarmScoped;
  std::string section;  // Section and Child: the folder
  std::string reason;   // LeftOut: the words written into the download
  // Child: the parent table and the column that points to it.
  std::string parent;
  std::string parentColumn;
};

// One entry per declared table, in name order.
std::vector<TablePlace> placeTables(const std::vector<db::TableDecl>& tables);

// The tables whose id is made of other columns and is not written.
bool writesId(const std::string& table);

// Reason of a table left out on purpose; none for any other table.
std::optional<std::string> leftOutReason(const std::string& table);

}  // namespace velmora::exporting
