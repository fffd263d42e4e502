/*
 * Reads a feeding group and its ration lines from JSON and writes them back. Any failed check
 * calls checkTheValues, which throws one invalid-request error with a generic message. So each
 * read either returns a fully filled value or throws. Text fields must match known words exactly,
 * and each number must be finite and within a fixed inclusive range.
 */
#include "core/ration/group.h"

#include <cmath>
#include <regex>

#include "core/api/api_error.h"
#include "core/util/record_fields.h"

namespace velmora::ration {

namespace {

// A missing key, a non-number, a non-finite or an out-of-range value all throw.
double inRange(const json& g, const char* key, double min, double max) {
  if (!g.contains(key)) checkTheValues();
  auto v = fields::number(g[key]);
  if (!v || !std::isfinite(*v) || *v < min || *v > max) checkTheValues();
  return *v;
}

std::string textOf(const json& g, const char* key) {
  if (!g.contains(key) || !g[key].is_string()) checkTheValues();
  return g[key].get<std::string>();
}

// A key must be 1 to 60 lowercase letters, digits or underscores; regex_match requires the whole
// key to match.
bool isFeedKey(const std::string& key) {
  static const std::regex shape("[a-z0-9_]{1,60}");
  return std::regex_match(key, shape);
}

}  // namespace

void checkTheValues() { throw api::invalidRequest("Please check the values and try again."); }

Group readGroup(const json& grp) {
  if (!grp.is_object()) checkTheValues();
  Group g;
  const std::string species = textOf(grp, "species"), cls = textOf(grp, "cls"), heat = textOf(grp, "heat");
  if (species == "cattle") g.species = Species::Cattle;
  else if (species == "buffalo") g.species = Species::Buffalo;
  else checkTheValues();
  if (cls == "milking") g.cls = Stage::Milking;
  else if (cls == "dry_far") g.cls = Stage::DryFar;
  else if (cls == "dry_close") g.cls = Stage::DryClose;
  else checkTheValues();
  if (heat == "none") g.heat = Weather::None;
  else if (heat == "moderate") g.heat = Weather::Moderate;
  else if (heat == "severe") g.heat = Weather::Severe;
  else checkTheValues();
  g.bw = inRange(grp, "bw", 150, 1200);
  g.milk = inRange(grp, "milk", 0, 80);
  g.fatPct = inRange(grp, "fatPct", 0, 12);
  g.proteinPct = inRange(grp, "proteinPct", 0, 8);
  g.dim = inRange(grp, "dim", 0, 700);
  g.older = inRange(grp, "older", 0, 1);
  g.bcs = inRange(grp, "bcs", 1, 5);
  g.pregDays = inRange(grp, "pregDays", 0, 320);
  g.gain = inRange(grp, "gain", -2, 2);
  g.maint = inRange(grp, "maint", 0.06, 0.13);
  // head is read as a number and must then be whole: 12.5 throws, 12.0 is accepted.
  const double head = inRange(grp, "head", 1, 100000);
  if (head != std::floor(head)) checkTheValues();
  g.head = static_cast<int>(head);
  g.milkPrice = inRange(grp, "milkPrice", 0, 100000);
  return g;
}

std::vector<Line> readLines(const json& lines) {
  // At most 40 lines. An empty array is accepted and gives an empty ration.
  if (!lines.is_array() || lines.size() > 40) checkTheValues();
  std::vector<Line> out;
  for (const json& l : lines) {
    if (!l.is_object() || !l.contains("feed") || !l["feed"].is_string()) checkTheValues();
    // kg may be 0 here; totalsOf and feedingSheet later skip such lines.
    Line line{l["feed"].get<std::string>(), inRange(l, "kg", 0, 200)};
    if (!isFeedKey(line.feed)) checkTheValues();
    out.push_back(std::move(line));
  }
  return out;
}

// Uses the same keys and words that readGroup accepts.
json toJson(const Group& g) {
  const char* species = g.cattle() ? "cattle" : "buffalo";
  const char* cls = g.cls == Stage::Milking ? "milking" : g.cls == Stage::DryFar ? "dry_far" : "dry_close";
  const char* heat = g.heat == Weather::None ? "none" : g.heat == Weather::Moderate ? "moderate" : "severe";
  return json{{"species", species}, {"cls", cls},       {"bw", g.bw},           {"milk", g.milk},
              {"fatPct", g.fatPct}, {"proteinPct", g.proteinPct}, {"dim", g.dim}, {"older", g.older},
              {"bcs", g.bcs},       {"pregDays", g.pregDays}, {"gain", g.gain},   {"maint", g.maint},
              {"heat", heat},       {"head", g.head},       {"milkPrice", g.milkPrice}};
}

json toJson(const std::vector<Line>& lines) {
  json a = json::array();
  for (const auto& l : lines) a.push_back(json{{"feed", l.feed}, {"kg", l.kg}});
  return a;
}

}  // namespace velmora::ration
