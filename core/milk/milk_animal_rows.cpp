/*
 * Registers milk_records as one owner of an animal's rows. The first function counts that animal's
 * milk records and the second deletes them all; both key only on the animal id, whatever the farm.
 */
#include "core/milk/milk_animal_rows.h"

namespace velmora::milk {

void addAnimalRowOwners(herd::AnimalRowOwners& owners) {
  owners.push_back({"milk_records",
                    [](db::Sql& sql, const std::string& animalId) {
                      return (*sql.one("SELECT COUNT(*) AS n FROM milk_records WHERE animal_id = ?", {animalId}))["n"]
                          .get<long long>();
                    },
                    [](db::Sql& sql, const std::string& animalId) {
                      sql.run("DELETE FROM milk_records WHERE animal_id = ?", {animalId});
                    }});
}

}  // namespace velmora::milk
