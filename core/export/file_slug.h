#pragma once
// The farm's name as it appears in the download's file name. The file
// services take only ASCII letters, digits and a few marks in a name, so
// the slug keeps only what they take: accents are folded away first, so
// "Café" gives "cafe", and a name with nothing left (an Urdu name) gives
// "farm" rather than a name the exports folder refuses.
#include <string>

#include "core/util/clock.h"

namespace velmora::exporting {

inline constexpr std::size_t kMaxSlugLength = 40;

// Compatibility decomposition without the combining marks, then every run
// of characters other than ASCII letters, digits, "_" and "-" becomes "-";
// "-" trimmed from both ends, lower case, at most 40 characters.
std::string fileSlug(const std::string& name);

// "velmora-{slug}-{YYYY-MM-DD}.zip", the date being the farm day of the
// export (the UTC date when the farm has no valid time zone).
std::string downloadFileName(const std::string& farmName, const std::string& timezone, Millis at);

}  // namespace velmora::exporting
