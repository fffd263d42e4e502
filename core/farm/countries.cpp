/*
 * Builds the country list once from a compiled-in table, splitting each comma-separated zone
 * string, and serves lookups and a set-up ordering over it.
 */
#include "core/farm/countries.h"

#include <algorithm>
#include <sstream>

namespace velmora::farm {

namespace {
struct Row {
  const char* code;
  const char* name;
  const char* zones;
};
const Row kRows[] = {
#include "core/farm/countries_data.inc"
};
}  // namespace

const std::vector<Country>& countries() {
  // The static local is built once, and the vector never changes afterwards, so the pointers
  // handed out by findCountry and countriesForSetup stay valid.
  static const std::vector<Country> all = [] {
    std::vector<Country> out;
    for (const auto& r : kRows) {
      Country c{r.code, r.name, {}};
      std::stringstream in(r.zones);
      std::string z;
      // Empty pieces are skipped: "" gives no zones, and "a,,b" gives two.
      while (std::getline(in, z, ','))
        if (!z.empty()) c.zones.push_back(z);
      out.push_back(std::move(c));
    }
    return out;
  }();
  return all;
}

const Country* findCountry(const std::string& code) {
  for (const auto& c : countries())
    if (c.code == code) return &c;
  return nullptr;
}

std::vector<const Country*> countriesForSetup() {
  std::vector<const Country*> out;
  for (const auto& c : countries()) out.push_back(&c);
  // PK sorts before every other code. The rest go by name, and stable_sort keeps table order for
  // equal names.
  std::stable_sort(out.begin(), out.end(), [](const Country* a, const Country* b) {
    bool pa = a->code == "PK", pb = b->code == "PK";
    if (pa != pb) return pa;
    return a->name < b->name;
  });
  return out;
}

}  // namespace velmora::farm
