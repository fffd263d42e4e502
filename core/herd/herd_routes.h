#pragma once
// The animal register's routes: the list, one animal, its weights and its
// exit from the herd.
#include <vector>

#include "core/api/route.h"
#include "core/herd/animal_rows.h"

namespace velmora::herd {

// Deleting an animal removes the rows `others` keep about it.
std::vector<api::Route> herdRoutes(const AnimalRowOwners& others);

}  // namespace velmora::herd
