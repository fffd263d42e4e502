#pragma once
// Checking a milk book brought from a spreadsheet before it is saved: each
// row must name an active animal of the farm and a real milking. Nothing is
// written here; the screen saves the records through the milk save.
#include <cstddef>
#include <string>

#include "core/sheet/date_cell.h"
#include "core/util/json.h"

namespace velmora::herd {

inline constexpr std::size_t kMaxImportMilkRows = 100000;

struct MilkCheckInput {
  json rows;                // as the upload gives them
  std::string defaultDate;  // "YYYY-MM-DD": the day of a row without a date
  std::string tomorrow;     // tomorrow's UTC date: later days are refused
  sheet::DateOrder order = sheet::DateOrder::DayFirst;
};

// The tag as rows and animals are matched: upper case, letters and digits.
std::string matchingTag(const std::string& tag);

// {records, errors}. `activeAnimals` is a list of {id, tag_id}. Refuses
// with 400 (no code) a file without the needed columns, or without any row.
json checkMilkRows(const MilkCheckInput& in, const json& activeAnimals);

}  // namespace velmora::herd
