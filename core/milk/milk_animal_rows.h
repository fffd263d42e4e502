#pragma once
#include "core/herd/animal_rows.h"

namespace velmora::milk {

// The milk of an animal deleted as entered in error goes with it.
void addAnimalRowOwners(herd::AnimalRowOwners& owners);

}  // namespace velmora::milk
