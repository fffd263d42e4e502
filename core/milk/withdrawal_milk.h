#pragma once
// Milk of animals under a treatment's milk withdrawal on a day: what the
// day balance offers as thrown away. Which animals are withheld is the
// health records' to say; the litres are the milk book's.
#include <set>
#include <string>

#include "core/db/sql.h"

namespace velmora::milk {

struct WithdrawnMilk {
  long long hundredths = 0;  // litres of the day's records of those animals
  int animals = 0;           // distinct animals
};

// The day's milk of the `withheld` animals. `slotWinner` is the condition
// that keeps one record per slot, over the alias `r`.
WithdrawnMilk withdrawnMilk(db::Sql& sql, const std::string& farmId, const std::string& day, const char* slotWinner,
                            const std::set<std::string>& withheld);

}  // namespace velmora::milk
