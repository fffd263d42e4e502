#pragma once
// Who keeps rows about an animal: every subsystem whose records name an
// animal registers how to count and remove them, once.
#include "core/herd/animal_rows.h"

namespace velmora {

const herd::AnimalRowOwners& animalRowOwners();

}  // namespace velmora
