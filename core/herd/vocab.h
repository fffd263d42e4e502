#pragma once
// The register's vocabularies: the values stored in `animals` and
// `animal_weights`. Labels belong to the screens.
#include <array>
#include <string>
#include <string_view>

namespace velmora::herd {

inline constexpr std::array<std::string_view, 2> kSexes{"female", "male"};
// In the order of the herd's life cycle; the screens list them so.
inline constexpr std::array<std::string_view, 11> kLifeStages{
    "calf",        "weaning",      "heifer",  "yearling", "breeding_age", "first_calf_heifer",
    "mature_cow",  "milking_cow",  "dry_cow", "bull",     "steer"};
inline constexpr std::array<std::string_view, 4> kStatuses{"active", "sold", "culled", "dead"};
inline constexpr std::array<std::string_view, 11> kExitReasons{
    "low_milk", "not_pregnant", "mastitis_udder", "feet_legs",      "disease", "injury",
    "calving_problem", "old_age", "sold_for_dairy", "unknown", "other"};
// `credit`: bought on credit, owed to the supplier named with it.
inline constexpr std::array<std::string_view, 5> kPaidFrom{"cash", "bank", "wallet", "own_money", "credit"};
inline constexpr std::array<std::string_view, 3> kPaidInto{"cash", "bank", "wallet"};
inline constexpr std::array<std::string_view, 3> kExitEvents{"sale", "cull", "death"};
inline constexpr std::array<std::string_view, 2> kWeighMethods{"scale", "tape"};

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& values, std::string_view v) {
  for (auto x : values)
    if (x == v) return true;
  return false;
}

// sale → sold, cull → culled, death → dead.
std::string statusAfter(std::string_view exitEvent);
inline bool hasLeftHerd(std::string_view status) { return status == "sold" || status == "culled" || status == "dead"; }

}  // namespace velmora::herd
