#pragma once
// Rows other subsystems keep about one animal. Deleting an animal entered in
// error asks each owner to count and remove its rows, so the herd never names
// their tables; the app registers the owners once, as it does undo handlers.
#include <functional>
#include <string>
#include <vector>

#include "core/db/sql.h"

namespace velmora::herd {

struct AnimalRows {
  std::string table;  // the key of the deletion's answer
  std::function<long long(db::Sql&, const std::string& animalId)> count;
  // Removes the rows and whatever hangs on them in the owner's own tables.
  std::function<void(db::Sql&, const std::string& animalId)> remove;
};

using AnimalRowOwners = std::vector<AnimalRows>;

}  // namespace velmora::herd
