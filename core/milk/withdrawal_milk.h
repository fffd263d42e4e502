#pragma once
// Milk of animals under a treatment's milk withdrawal on a day: what the
// day balance offers as thrown away. Which milkings are withheld is the
// health records' to say (their withdrawal service); the litres are the
// milk book's.
#include <map>
#include <string>

#include "core/db/sql.h"
#include "core/health/withdrawal.h"

namespace velmora::milk {

struct WithdrawnMilk {
  long long hundredths = 0;  // litres of the day's withheld milkings
  int animals = 0;           // distinct animals
};

// The day's milk of the `withheld` milkings (a record without a session is
// a morning's). `slotWinner` is the condition that keeps one record per
// slot, over the alias `r`.
WithdrawnMilk withdrawnMilk(db::Sql& sql, const std::string& farmId, const std::string& day, const char* slotWinner,
                            const std::map<std::string, health::WithheldMilkings>& withheld);

}  // namespace velmora::milk
