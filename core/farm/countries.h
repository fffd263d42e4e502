#pragma once
// Countries (ISO 3166 two-letter codes) and their IANA time zones.
#include <string>
#include <vector>

namespace velmora::farm {

struct Country {
  std::string code;  // upper case, two letters
  std::string name;  // English
  std::vector<std::string> zones;  // the first is the country's main zone
};

// All countries by code.
const std::vector<Country>& countries();
// Exact, case-sensitive lookup: "pk" is not a listed code.
const Country* findCountry(const std::string& code);
// The set-up list: Pakistan first, the others by name.
std::vector<const Country*> countriesForSetup();

}  // namespace velmora::farm
