#pragma once
// Season labels of the farm's crops ("Rabi 2025-26", "Kharif 2026",
// "Spring 2026") and the usual sowing date. Pure functions of their inputs.
#include <string>

namespace velmora::crops {

// The season a crop sown on `date` (YYYY-MM-DD) belongs to.
std::string seasonLabel(const std::string& date, const std::string& cropKey);
// The season a year before: a Rabi label moves both years back, another
// label ending in a four-digit year loses one from it, any other stays.
std::string seasonBefore(const std::string& label);
// `today` when today is in one of the crop's sowing months, else the first
// day of its next sowing month (`today` for a crop not in the catalogue).
std::string nextSowingDate(const std::string& today, const std::string& cropKey);

}  // namespace velmora::crops
