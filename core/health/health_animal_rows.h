#pragma once
#include "core/herd/animal_rows.h"

namespace velmora::health {

// The health, breeding and vaccination records of an animal deleted as
// entered in error go with it, with the steps and semen use of its
// synchronisation programmes.
void addAnimalRowOwners(herd::AnimalRowOwners& owners);

}  // namespace velmora::health
