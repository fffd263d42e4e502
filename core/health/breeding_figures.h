#pragma once
// The herd's breeding picture from every animal's events: the reproductive
// status funnel, the breeding figures with their marks, and the breeding
// alerts. Pure functions: the caller reads the records once and hands them
// in, grouped by animal.
#include <optional>
#include <string>
#include <vector>

#include "core/health/repro_state.h"
#include "core/util/json.h"

namespace velmora::health {

struct AnimalBreeding {
  AnimalFacts animal;
  std::vector<BreedingEventFacts> events;  // in date order (inDateOrder)
};

// The goals and intervention levels of the figures: defaults, then the
// farm's `thresholds_breeding` row laid key by key over them.
struct BreedingMarks {
  double vwpDays = 60, serviceRateMin = 65, crAllMin = 50, pregnantBy150Dim = 80, servicesPerConception = 2;
  double prBelowTarget = 20, prAcceptableMin = 20, prGoodMin = 27, prGreatMin = 35;
  double daysToFirstServiceGoal = 75, daysToFirstServiceIntervene = 100, daysOpenGoal = 115, daysOpenIntervene = 160;
  double calvingIntervalGoalMonths = 13, calvingIntervalInterveneMonths = 14.5, conceptionIntervene = 30;
  double heatDetectionGoal = 65, heatDetectionIntervene = 40, pregCheckDueDays = 30;
  int minN = 12;
};
BreedingMarks marksFrom(const json& thresholdsBreeding);

struct Funnel {
  int fresh = 0, eligible = 0, bred = 0, pregnant = 0, dry = 0;
  int youngHeifers = 0;  // left out: no events and younger than 400 days
};
enum class FunnelStage { Fresh, Eligible, Bred, Pregnant, Dry, NotCounted };
const char* funnelStageName(FunnelStage stage);  // fresh, eligible, bred, pregnant, dry, "" when not counted
// `now` is the moment asked about; days run from 00:00 UTC of a date.
FunnelStage funnelStage(const AnimalBreeding& a, Millis now, int vwpDays);
Funnel funnelOf(const std::vector<AnimalBreeding>& herd, Millis now, int vwpDays);

struct Figure {
  std::string id, unit;  // the page names a figure by its id
  double value = 0;
  int n = 0;
  int minN = 12;
  bool higherBetter = true;
  double ok = 0, alarm = 0;
  std::optional<double> good, great;
  std::string state;  // no_data, insufficient_data, alarm, watch, ok, good, great
  json trend;         // null, or {current, prior, change, up}
};
// The state from the value, the sample and the marks.
std::string figureState(const Figure& f);

struct Decomposition {
  double serviceRate = 0, conceptionRate = 0, pregnancyRate = 0;
  int eligible = 0;
};

// The twelve figures in their card order.
std::vector<Figure> breedingFigures(const std::vector<AnimalBreeding>& herd, Millis now, const BreedingMarks& marks);
Decomposition decompositionOf(const std::vector<Figure>& figures);

struct ProtocolStep {
  std::string stepType, scheduledDate, animalTag;
  std::optional<std::string> completedDate;
};
// `key` and `values` are the alert's words in the page's catalogues.
struct BreedingAlert {
  std::string key;
  json values;
  std::string severity, date, tag;
};
// Overdue protocol steps and services waiting for their pregnancy check,
// by date, at most 12.
std::vector<BreedingAlert> breedingAlerts(const std::vector<AnimalBreeding>& herd,
                                          const std::vector<ProtocolStep>& steps, Millis now,
                                          const BreedingMarks& marks);

// Whole days from 00:00 UTC of `date` to `now`, half up.
int utcDaysSince(const std::string& date, Millis now);

}  // namespace velmora::health
