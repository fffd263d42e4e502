/*
 * Builds the set of animal-row owners once, on the first call, from the milk and health
 * subsystems, and returns that same set afterwards.
 */
#include "core/app/animal_row_owners.h"

#include "core/health/health_animal_rows.h"
#include "core/milk/milk_animal_rows.h"

namespace velmora {

const herd::AnimalRowOwners& animalRowOwners() {
  static const herd::AnimalRowOwners owners = [] {
    herd::AnimalRowOwners o;
    milk::addAnimalRowOwners(o);
    health::addAnimalRowOwners(o);
    return o;
  }();
  return owners;
}

}  // namespace velmora
