#pragma once
// The task rules, one function each, in the order the engine runs them.
// Each appends the jobs it raises from the snapshot; none reads the
// database or the clock.
#include <optional>
#include <string>
#include <vector>

#include "core/health/tasks/task.h"
#include "core/health/tasks/task_snapshot.h"

namespace velmora::health::tasks {

using Tasks = std::vector<Task>;

// Today's rules.
void withdrawalMilk(const Snapshot& s, Tasks& out);
void withdrawalMeat(const Snapshot& s, Tasks& out);
void treatmentDoseDue(const Snapshot& s, Tasks& out);
void freshScreen(const Snapshot& s, Tasks& out);
void heatWatch(const Snapshot& s, Tasks& out);
void syncStepDue(const Snapshot& s, Tasks& out);
void calvingWatch(const Snapshot& s, Tasks& out);
// The week's further rules.
void pregnancyChecks(const Snapshot& s, Tasks& out);  // PD1_DUE, PD2_DUE
void resyncDue(const Snapshot& s, Tasks& out);
void openPastVwpNotBred(const Snapshot& s, Tasks& out);
void postpartumExam(const Snapshot& s, Tasks& out);
void ketosisTest(const Snapshot& s, Tasks& out);
void dryOffDue(const Snapshot& s, Tasks& out);
void closeUpMove(const Snapshot& s, Tasks& out);
void lameFollowup(const Snapshot& s, Tasks& out);
void vaccineStockExpiry(const Snapshot& s, Tasks& out);
void vaccineLowStock(const Snapshot& s, Tasks& out);
void vaccinationDoseDue(const Snapshot& s, Tasks& out);
// The month's further rules.
void monthlyReviews(const Snapshot& s, Tasks& out);
void vaccinationDue(const Snapshot& s, Tasks& out);

// ---- Shared readings of the snapshot.

// The animals the herd rules consider: active females.
bool considered(const HerdAnimal& a);
// Whole farm days from the start of `date` to the moment asked about.
int daysSince(const Snapshot& s, const std::string& date);
// Her latest service, when it is later than her last calving: a service
// before the calving belongs to the pregnancy that calving ended.
std::optional<BreedingEventFacts> serviceSinceCalving(const HerdAnimal& a);
// Pregnant by her latest check, when that check is later than her last
// calving (a check before the calving speaks of the calf she has had).
bool pregnantNow(const HerdAnimal& a);
// The health-record types that close a job when they are recorded: the
// treatment dialog offers each of them as a case type.
inline constexpr const char* kFreshScreenType = "fresh_screen";
inline constexpr const char* kPostpartumExamType = "postpartum_exam";
inline constexpr const char* kKetosisTestType = "bhb_test";
inline constexpr const char* kDryOffType = "dry_off";
inline constexpr const char* kCloseUpType = "close_up";
inline constexpr const char* kSyncStepType = "sync_step";
// Whether the animal has a health record of `type` dated on or after `date`.
bool hasHealthRecordSince(const Snapshot& s, const std::string& animalId, const std::string& type,
                          const std::string& date);
// A task about one animal, with the fields every such rule fills alike.
Task animalTask(const std::string& animalId, const char* rule, const char* domain, const char* cadence);
// The first number at the start of `text` (after blanks): "3 (lame)" reads 3.
std::optional<double> leadingNumber(const std::string& text);

}  // namespace velmora::health::tasks
