#pragma once
// The fodder crops the farm can plan, each with its seasons and its work
// plan, and the kinds of step and cost. Fixed in the program: a sowing names
// its crop by key, so a key stays valid for as long as records carry it.
#include <string>
#include <vector>

#include "core/util/json.h"

namespace velmora::crops {

struct CropInfo {
  const char* key;
  const char* name;
  const char* season;  // Spring, Kharif, Rabi or Perennial
  const char* type;    // single, multi or perennial
  std::vector<int> sowMonths;
  std::vector<int> cutMonths;
  double tPerAcre;
  double dryMatterPct;
  int daysToEnd;
};

struct PlanStep {
  int day;
  std::string kind;
  std::string label;
};

struct Category {
  const char* key;
  const char* label;
  const char* shortLabel;
};

const std::vector<CropInfo>& catalogue();
// None for a key that is not in the catalogue.
const CropInfo* findCrop(const std::string& key);
// The crop's name; a key not in the catalogue shows as itself.
std::string cropName(const std::string& key);
bool isRabi(const std::string& key);

// The steps a newly planned crop receives, in order; a leased field's crop
// starts with its land-rent step.
std::vector<PlanStep> workPlan(const std::string& key, bool leased);

// Step kinds: the ten cost categories and `cut`.
bool isStepKind(const std::string& kind);
// The cost categories in the order of the official cost-of-production sheets.
const std::vector<Category>& costCategories();
bool isCategory(const std::string& key);
std::string categoryLabel(const std::string& key);

// The catalogue as the screens read it.
json catalogueJson();

}  // namespace velmora::crops
