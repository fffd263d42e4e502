#pragma once
// An animal's reproductive facts, worked out from her breeding events each
// time they are asked for; nothing here is stored or reads the database.
// Two readings exist: the task engine's state (whole days counted in the
// farm's zone up to an instant) and the herd reports' breeding status
// (calendar days up to a date). Both take the animal's events in any order.
//
// What must stay true: a predicted calving comes only from a pregnancy, the
// service of a confirmed or presumed pregnancy plus the breed's gestation.
// A heifer's birth date never makes one, so no young heifer gets calving,
// close-up or dry-off jobs.
#include <optional>
#include <string>
#include <vector>

#include "core/health/farm_time.h"

namespace velmora::health {

struct BreedingEventFacts {
  std::string id;
  std::string type;  // heat, service, pregnancy_check, calving
  std::string date;  // farm-local YYYY-MM-DD
  std::optional<std::string> outcome;
  std::optional<std::string> notes;
};

struct AnimalFacts {
  std::string id;
  std::string tag;
  std::optional<std::string> sex, lifeStage, breed, dob, status, exitOn;
  std::optional<int> parity;
};

// The breeding calendar values the derivations read.
struct ReproValues {
  int vwpDays = 60;
  int freshDays = 14;
  int heiferBreedingAgeDays = 400;
  // Buffalo heifers come to breeding age much later than cattle: about two
  // years old.
  int buffaloHeiferBreedingAgeDays = 730;
};

// The age in days from which a heifer of this breed is bred.
int heiferBreedingAgeDays(const std::optional<std::string>& breed, const ReproValues& values);

// Gestation by breed: 310 days for the buffalo breeds, else 280.
bool isBuffaloBreed(const std::optional<std::string>& breed);
int gestationDays(const std::optional<std::string>& breed);
// The standard lactation length: 270 days for buffaloes, else 305.
int standardLactationDays(const std::optional<std::string>& breed);
inline constexpr int kDryOffDaysBeforeCalving = 60;

// An outcome reads as pregnant when it holds "pregnan", "positive" or
// "confirm" and none of the whole words that deny it ("not pregnant").
bool readsPregnant(const std::optional<std::string>& outcome);

// Events ordered oldest first; on one date the higher id comes first, so the
// last of a date is the one a newest-first, id-descending read meets last.
std::vector<BreedingEventFacts> inDateOrder(std::vector<BreedingEventFacts> events);

// ---- The herd reports' breeding status (calendar days to `today`).

enum class BreedingStatusKind { None, Pregnant, Open, ServedNotChecked };
const char* statusLabel(BreedingStatusKind kind);  // "Pregnant", "Open", "Served, not checked", ""

struct BreedingStatus {
  BreedingStatusKind status = BreedingStatusKind::None;
  std::vector<std::string> calvings;  // each date once, oldest first
  std::optional<std::string> lastCalving, lastService, lastHeat;
  std::optional<BreedingEventFacts> countedCheck;
  int servicesSinceCalving = 0;
  std::optional<std::string> expectedCalving, dryOffBy;
  std::optional<int> daysInMilk;
  std::optional<int> calvingIntervalDays;
  std::optional<int> ageAtFirstCalvingMonths;
};

BreedingStatus breedingStatus(const AnimalFacts& animal, const std::vector<BreedingEventFacts>& events,
                              const std::string& today);

// Whole days from date A to date B, both at 00:00 UTC.
int calendarDaysBetween(const std::string& a, const std::string& b);
std::string addCalendarDays(const std::string& date, int days);

// ---- The task engine's reproductive state (farm days up to `now`).

struct ReproState {
  int ageDays = 0;
  std::vector<std::string> calvings;
  std::optional<std::string> lastCalving;
  std::optional<int> dim;
  std::optional<BreedingEventFacts> lastService, lastPregCheck, lastHeat;
  bool isPregnant = false;
  bool isOpen = true;
  bool isHeifer = false;
  bool fresh = false;
  bool pastVwp = false;
  std::optional<std::string> predictedCalving;
};

// Whole days from the farm-local start of `date` to `now`, half up.
int farmDaysSince(const FarmTime& time, const std::string& date, Millis now);

ReproState reproState(const AnimalFacts& animal, const std::vector<BreedingEventFacts>& events, Millis now,
                      const FarmTime& time, const ReproValues& values = {});

// ---- Lactations of the herd reports.

enum class LactationEnd { CalvedAgain, InProgress, LeftHerd, BeforeFirstCalving };

struct Lactation {
  int number = 0;  // 0 for the milk before the first recorded calving
  std::string start, end;
  LactationEnd endKind = LactationEnd::InProgress;
  int standardDays = 305;
};

// Each calving opens a lactation that ends the day before the next one, or
// today (the exit date when the animal has left). Milk recorded before the
// first calving (`firstMilkDay`) forms one without a number.
std::vector<Lactation> lactations(const AnimalFacts& animal, const std::vector<BreedingEventFacts>& events,
                                  const std::string& today, const std::optional<std::string>& firstMilkDay);

}  // namespace velmora::health
