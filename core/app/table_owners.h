#pragma once
// Which subsystem owns each table of the farm database. Only the owner's
// services name a table in SQL; every other subsystem asks them. A table
// added to the declaration must be given an owner here before it is used.
#include <string>
#include <vector>

namespace velmora {

struct TableOwner {
  std::string subsystem;  // the folder under core/
  std::vector<std::string> tables;
};

const std::vector<TableOwner>& tableOwners();

// The owner of `table`, or empty when none is declared.
std::string ownerOf(const std::string& table);

// Folders that work on every table through the declaration (opening the
// file, backups, the farm-data export) rather than on a subsystem's rows.
const std::vector<std::string>& wholeDatabaseFolders();

}  // namespace velmora
