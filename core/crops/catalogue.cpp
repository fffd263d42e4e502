/*
 * Holds the fixed crop catalogue, the work plans for each crop as day offsets from sowing, and the
 * cost categories that plan steps and costs are filed under. catalogue() and costCategories() are
 * built once as function statics. basePlan picks a plan by crop key, with repeated cuts generated
 * by addSeries, and workPlan puts a land-rent step first for leased land. catalogueJson turns the
 * catalogue into an array, with each crop's unleased step count.
 */
#include "core/crops/catalogue.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace velmora::crops {

namespace {

// Inclusive range: months(2, 9) gives the eight months 2 to 9; from past to gives an empty list.
std::vector<int> months(int from, int to) {
  std::vector<int> out;
  for (int m = from; m <= to; ++m) out.push_back(m);
  return out;
}
// Appends b to a copy of a, for a season that wraps the new year, such as {11, 12} followed by
// months 1 to 5.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A series of cuts: "Cut 1", "Cut 2", ... every `interval` days from
// `first`, each with the step that follows it (none when `after` is empty).
struct CutSeries {
  // first is Cut 1's day, interval the days between cuts, count how many cuts.
  int first, interval, count;
  // Offset from each cut's day to its follow-up step.
  int afterDays = 0;
  std::string afterKind, afterLabel;  // "{cut}" stands for the cut's label in lower case
};

// For example, berseem's {55, 35, 5, 1, "water", "Irrigate after {cut}"} gives Cut 1 at day 55
// with "Irrigate after cut 1" at 56, up to Cut 5 at 55 + 4 × 35 = 195 with its irrigation at 196.
void addSeries(std::vector<PlanStep>& plan, const CutSeries& s) {
  for (int n = 1; n <= s.count; ++n) {
    const int day = s.first + (n - 1) * s.interval;
    const std::string label = "Cut " + std::to_string(n);
    plan.push_back({day, "cut", label});
    if (s.afterKind.empty()) continue;
    std::string after = s.afterLabel;
    // Only the first "{cut}" is replaced, and 5 is its length; a label without it is repeated
    // unchanged.
    if (auto at = after.find("{cut}"); at != std::string::npos) after.replace(at, 5, "cut " + std::to_string(n));
    plan.push_back({day + s.afterDays, s.afterKind, after});
  }
}

// Shared by both silage keys. Negative days fall before sowing, so -10 is ten days ahead.
const std::vector<PlanStep>& silagePlan() {
  static const std::vector<PlanStep> p{
      {-10, "land_prep", "Laser levelling (not every season)"},
      {-7, "land_prep", "Rotavator or disc"},
      {-5, "land_prep", "Ploughing ×2 with planking"},
      {-2, "land_prep", "Ridges 2.5 ft apart or beds 3.5 ft"},
      {0, "seed", "Sow hybrid seed, 8–10 kg (1 bag)"},
      {0, "fertiliser", "DAP 1.5–2 bags at sowing"},
      {0, "water", "First irrigation"},
      {1, "spray", "Pre-emergence weedicide within 24 hours"},
      {7, "water", "Irrigate every 5–7 days (10–14 in all)"},
      {18, "fertiliser", "Urea 1 bag (3–4 leaves)"},
      {20, "spray", "Granular insecticide (3–4 leaves)"},
      {28, "fertiliser", "Urea 1 bag (5–6 leaves)"},
      {40, "fertiliser", "Urea ½ bag + potash (8–10 leaves)"},
      {50, "fertiliser", "Urea ½ bag (12–14 leaves)"},
      {57, "water", "Irrigation at tasseling — do not miss"},
      {80, "harvesting", "Book the chopper"},
      {88, "cut", "Chop for silage (85–90 days)"},
      {88, "transport", "Haul to the pit"},
  };
  return p;
}

// Steps keep the order written, with series steps after the fixed ones; an unknown key gives an
// empty plan.
std::vector<PlanStep> basePlan(const std::string& key) {
  if (key == "maize_silage_spring" || key == "maize_silage_autumn") return silagePlan();
  std::vector<PlanStep> p;
  if (key == "maize_green") {
    p = {{-5, "land_prep", "Ploughing ×2–3 with planking"},
         {0, "seed", "Sow seed"},
         {0, "fertiliser", "DAP 1 bag at sowing"},
         {7, "water", "Irrigate every 7–10 days"},
         {20, "fertiliser", "Urea 1 bag"},
         {55, "cut", "Cut (50–60 days)"}};
  } else if (key == "sorghum") {
    p = {{-5, "land_prep", "1 deep + 2 cultivator ploughings with planking"},
         {0, "seed", "Sow 30–32 kg seed"},
         {0, "fertiliser", "DAP 1 bag + urea ½ bag"},
         {0, "spray", "Carbofuran granules"},
         {21, "water", "First irrigation"},
         {21, "fertiliser", "Urea ½ bag with first irrigation"},
         {70, "cut", "Cut at 50% heading"}};
  } else if (key == "sadabahar") {
    p = {{-5, "land_prep", "1 deep + 2 cultivator ploughings with planking"},
         {0, "seed", "Sow seed (10 kg pack)"},
         {0, "fertiliser", "DAP 1 bag"},
         {21, "water", "First irrigation"}};
    // Cuts at 60, 100, 140 and 180, each followed 2 days later by the same urea step.
    addSeries(p, {60, 40, 4, 2, "fertiliser", "Urea 1 bag + irrigation after the cut"});
  } else if (key == "millet") {
    p = {{-5, "land_prep", "Ploughing ×2–3 with planking"},
         {0, "seed", "Sow 4–6 kg seed"},
         {0, "fertiliser", "DAP 1 bag + urea 1 bag"},
         {21, "water", "First irrigation"},
         {55, "cut", "Cut at 25% heading"}};
  } else if (key == "berseem") {
    p = {{-5, "land_prep", "Ploughing ×2–3, fine level seedbed, small basins"},
         {0, "fertiliser", "DAP 1 bag mixed in"},
         {0, "seed", "Flood, then broadcast 6–10 kg seed in standing water"}};
    addSeries(p, {55, 35, 5, 1, "water", "Irrigate after {cut}"});
  } else if (key == "oats") {
    p = {{-30, "fertiliser", "Farmyard manure 3–4 trolleys (optional)"},
         {-5, "land_prep", "Deep ploughing + 3–4 ploughings with planking"},
         {0, "seed", "Sow 30–35 kg seed by drill"},
         {0, "fertiliser", "DAP 1 bag + urea ½ + SOP ½ bag"},
         {21, "water", "First irrigation"},
         {40, "fertiliser", "Urea ½ bag with second irrigation"},
         {100, "cut", "Cut at 25–50% heading"}};
  } else if (key == "lucerne") {
    p = {{-5, "land_prep", "Fine level seedbed"}, {0, "seed", "Sow 10 kg seed"}, {0, "fertiliser", "DAP 1 bag"}};
    // An empty afterKind gives cuts only, at 90, 135 … 315.
    addSeries(p, {90, 45, 6, 0, "", ""});
  } else if (key == "rhodes") {
    p = {{-5, "land_prep", "Level beds for flood irrigation"},
         {0, "seed", "Broadcast 8 kg seed in standing water"},
         {0, "fertiliser", "DAP 1 bag + urea 1 bag"}};
    // Cuts at 50, 80 … 200, each with urea 2 days later.
    addSeries(p, {50, 30, 6, 2, "fertiliser", "Urea 1–2 bags after the cut"});
  } else if (key == "mott") {
    p = {{-5, "land_prep", "Ploughing as for wheat"},
         {0, "seed", "Plant 11,000 stem cuttings, 2–3 ft apart"},
         {0, "water", "Irrigate at once"}};
    // Cuts only, at 80, 125 … 260.
    addSeries(p, {80, 45, 5, 0, "", ""});
  } else if (key == "wheat") {
    p = {{-10, "land_prep", "Laser levelling (optional)"},
         {-7, "land_prep", "Rotavator or disc"},
         {-5, "land_prep", "Ploughing ×2–3 with planking"},
         {0, "seed", "Sow 50–55 kg seed"},
         {0, "fertiliser", "DAP 1 bag"},
         {21, "water", "First irrigation"},
         {21, "fertiliser", "Urea 1 bag with first irrigation"},
         {30, "spray", "Weedicide"},
         {50, "fertiliser", "Urea 1 bag with second irrigation"},
         {155, "harvesting", "Combine, or reaper and thresher"},
         {155, "cut", "Harvest: record grain (bhusa can be sold)"}};
  }
  return p;
}

}  // namespace

const std::vector<CropInfo>& catalogue() {
  // Fields follow CropInfo's declaration order. isRabi compares season with "Rabi", and the type
  // is one of "single", "multi" or "perennial".
  static const std::vector<CropInfo> crops{
      {"maize_silage_spring", "Maize for silage (spring)", "Spring", "single", {1, 2}, {5, 6}, 18, 33, 100},
      {"maize_silage_autumn", "Maize for silage (autumn)", "Kharif", "single", {7, 8}, {10, 11}, 18, 33, 90},
      {"maize_green", "Maize green fodder", "Kharif", "single", months(2, 9), months(5, 12), 19, 29, 60},
      {"sorghum", "Sorghum (chari)", "Kharif", "single", months(3, 8), months(6, 11), 22, 30, 75},
      {"sadabahar", "Sadabahar (sorghum-sudan)", "Kharif", "multi", {3, 4, 5}, months(5, 10), 55, 28, 180},
      {"millet", "Millet (bajra)", "Kharif", "single", months(3, 7), months(6, 10), 21, 29.5, 60},
      {"berseem", "Berseem", "Rabi", "multi", {9, 10}, join({11, 12}, months(1, 5)), 32, 15.6, 200},
      {"oats", "Oats", "Rabi", "single", {10, 11, 12}, months(1, 4), 30, 22, 105},
      {"lucerne", "Lucerne", "Perennial", "perennial", {9, 10}, months(1, 12), 55, 24, 365},
      {"rhodes", "Rhodes grass", "Perennial", "perennial", months(2, 10), months(4, 11), 40, 25, 365},
      {"mott", "Mott grass", "Perennial", "perennial", {2, 3, 4, 8, 9}, months(5, 11), 80, 16.5, 365},
      {"wheat", "Wheat (grain + bhusa)", "Rabi", "single", {11, 12}, {4, 5}, 1.24, 88, 160},
  };
  return crops;
}

// Linear search; the pointer is into the static vector, so it stays valid, and an unknown key
// gives nullptr.
const CropInfo* findCrop(const std::string& key) {
  for (const auto& c : catalogue())
    if (key == c.key) return &c;
  return nullptr;
}

std::string cropName(const std::string& key) {
  const CropInfo* c = findCrop(key);
  // An unknown key is shown as itself.
  return c ? c->name : key;
}

bool isRabi(const std::string& key) {
  const CropInfo* c = findCrop(key);
  // False for an unknown key.
  return c && std::string(c->season) == "Rabi";
}

std::vector<PlanStep> workPlan(const std::string& key, bool leased) {
  std::vector<PlanStep> plan;
  // Rent sits at day -1, ahead of the crop's own steps, so leased wheat has 12 steps instead of
  // 11.
  if (leased) plan.push_back({-1, "land_rent", "Land rent for this crop"});
  for (auto& s : basePlan(key)) plan.push_back(std::move(s));
  return plan;
}

const std::vector<Category>& costCategories() {
  static const std::vector<Category> c{
      {"land_prep", "Land preparation", "Land prep"},
      {"seed", "Seed and sowing", "Seed"},
      {"fertiliser", "Fertiliser and manure", "Fertiliser"},
      {"water", "Water", "Water"},
      {"spray", "Spray and hoeing", "Spray"},
      {"labour", "Labour", "Labour"},
      {"harvesting", "Harvesting, chopping and silage", "Harvest"},
      {"transport", "Transport", "Transport"},
      {"land_rent", "Land rent (theka)", "Rent"},
      {"other", "Other", "Other"},
  };
  return c;
}

bool isCategory(const std::string& key) {
  for (const auto& c : costCategories())
    if (key == c.key) return true;
  return false;
}

// A step kind is "cut" or a cost category key, and every kind basePlan uses is one of these.
bool isStepKind(const std::string& kind) { return kind == "cut" || isCategory(kind); }

std::string categoryLabel(const std::string& key) {
  for (const auto& c : costCategories())
    if (key == c.key) return c.label;
  // An unknown key is shown as itself.
  return key;
}

json catalogueJson() {
  json out = json::array();
  for (const auto& c : catalogue()) {
    out.push_back({{"key", c.key},
                   {"name", c.name},
                   {"season", c.season},
                   {"type", c.type},
                   {"sow", c.sowMonths},
                   {"cut", c.cutMonths},
                   {"t_per_acre", c.tPerAcre},
                   {"dm_pct", c.dryMatterPct},
                   {"days_to_end", c.daysToEnd},
                   {"steps", workPlan(c.key, false).size()}});
  }
  return out;
}

}  // namespace velmora::crops
