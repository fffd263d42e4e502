#pragma once
// What the task engine reads for one farm, once per request, through the
// services that own each table. The bounds keep a request a fixed amount of
// work on a large farm; two reads are wider on purpose:
// - every animal's reproductive state comes from all her breeding events,
//   as on the breeding screen, so a busy season cannot hide a service or a
//   calving that still decides her jobs;
// - the withdrawal of every animal comes from every treatment that can
//   still hold one, however many newer events the farm has (food safety).
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/health/breeding_figures.h"
#include "core/health/farm_time.h"
#include "core/health/repro_state.h"
#include "core/health/tasks/rule_values.h"
#include "core/health/vaccine_protocols.h"
#include "core/health/withdrawal.h"
#include "core/util/clock.h"

namespace velmora::health::tasks {

inline constexpr int kEventLimit = 500;
inline constexpr int kStepLimit = 1000;

struct HealthEvent {
  std::string id, animalId, type, date;
  std::optional<std::string> notes;
  double cost = 0;
  std::map<std::string, std::string> details;
};

struct Dose {
  std::string id, animalId;
  std::optional<std::string> templateId;
  int number = 1;
  std::string dateGiven;
  std::optional<std::string> nextDueDate, lotNumber, status, notes;
};

struct Lot {
  std::string id;
  std::optional<std::string> templateId, expiryDate;
  std::string lotNumber;
  double quantity = 0;
};

struct VaccineTemplate {
  json row;
  std::string name, targetDisease;
  ProtocolShape shape;
};

struct SyncStep {
  std::string id, stepType;
  std::optional<std::string> scheduledDate, animalId, templateName;
};

struct HerdAnimal {
  AnimalFacts facts;
  std::vector<BreedingEventFacts> events;  // all of hers, in date order
  ReproState repro;
  bool active = false, female = false;
};

struct Snapshot {
  Millis now = 0;
  FarmTime time{""};
  std::string today;
  RuleValues values;
  std::vector<HerdAnimal> animals;  // by tag
  std::unordered_map<std::string, std::size_t> animalAt;
  std::vector<HealthEvent> health;  // newest first
  std::unordered_map<std::string, std::vector<std::size_t>> healthAt;  // per animal, newest first
  std::vector<Dose> doses;          // newest first
  std::vector<Lot> lots;            // newest first
  std::vector<VaccineTemplate> templates;
  std::unordered_map<std::string, std::size_t> templateAt;
  std::vector<SyncStep> steps;      // open steps, newest scheduled first
  std::map<std::string, Withdrawal> withdrawal;

  const HerdAnimal* animal(const std::string& id) const;
  const VaccineTemplate* vaccineTemplate(const std::optional<std::string>& id) const;
  // Her health events of the snapshot, newest first.
  std::vector<const HealthEvent*> healthOf(const std::string& animalId) const;
  // The animal's tag, or its id when it has none.
  std::string tagOf(const std::string& animalId) const;
};

Snapshot readSnapshot(db::Sql& sql, const Clock& clock, const std::string& farmId, Millis now);

}  // namespace velmora::health::tasks
