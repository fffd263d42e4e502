#pragma once
// Milk of animals under a treatment's milk withdrawal on a day: what the
// day balance offers as thrown away. Health records own `health_events`;
// this read moves behind their service once it exists.
#include <string>

#include "core/db/sql.h"

namespace velmora::milk {

struct WithdrawnMilk {
  long long hundredths = 0;  // litres of the day's records of those animals
  int animals = 0;           // distinct animals
};

// Animals with a health event whose withdrawal runs over `day` (event date
// on or before it, withdrawal end on or after it). `slotWinner` is the
// condition that keeps one record per slot, over the alias `r`.
WithdrawnMilk withdrawnMilk(db::Sql& sql, const std::string& farmId, const std::string& day, const char* slotWinner);

}  // namespace velmora::milk
