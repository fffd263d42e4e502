#pragma once
// Daily gain between two weighings of one animal.
#include <optional>
#include <string>

namespace velmora::herd {

// Grams per day from an older weight to a newer one: the kg difference over
// the whole days between their dates, times 1000, rounded half up. Two
// weights of the same date have no days between them and so no gain.
std::optional<long long> dailyGainGrams(const std::string& olderDate, double olderKg, const std::string& newerDate,
                                        double newerKg);

}  // namespace velmora::herd
