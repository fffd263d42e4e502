#pragma once
// What a ration is for: one group of animals (species, stage, weight, milk,
// weather...) and the feeds each head gets a day.
#include <string>
#include <vector>

#include "core/util/json.h"

namespace velmora::ration {

enum class Species { Cattle, Buffalo };
enum class Stage { Milking, DryFar, DryClose };
enum class Weather { None, Moderate, Severe };

struct Group {
  Species species = Species::Cattle;
  Stage cls = Stage::Milking;
  double bw = 500, milk = 20, fatPct = 4, proteinPct = 3.3, dim = 120, older = 0.7, bcs = 3, pregDays = 0, gain = 0,
         maint = 0.1;
  Weather heat = Weather::None;
  int head = 10;
  double milkPrice = 0;

  bool milking() const { return cls == Stage::Milking; }
  bool cattle() const { return species == Species::Cattle; }
  // Litres a head a day that count: none unless the group is milking.
  double milkLitres() const { return milking() ? milk : 0; }
};

struct Line {
  std::string feed;
  double kg = 0;  // as fed, per head a day
};

// The group description and lines as the page sends them; every field is
// required and within its range, else 400 "Please check the values and try
// again.".
Group readGroup(const json& grp);
std::vector<Line> readLines(const json& lines);
json toJson(const Group& g);
json toJson(const std::vector<Line>& lines);

// 400 invalid_request "Please check the values and try again."
[[noreturn]] void checkTheValues();

}  // namespace velmora::ration
