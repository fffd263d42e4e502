/*
 * Helpers the task rules share. They judge an animal's service and pregnancy against its last
 * calving, count days on the farm clock, find recent health records of a type, and read a number
 * from the start of free text.
 */
#include "core/health/tasks/rules.h"

#include <cctype>
#include <cstdlib>

namespace velmora::health::tasks {

bool considered(const HerdAnimal& a) { return a.active && a.female; }

int daysSince(const Snapshot& s, const std::string& date) { return farmDaysSince(s.time, date, s.now); }

std::optional<BreedingEventFacts> serviceSinceCalving(const HerdAnimal& a) {
  const auto& service = a.repro.lastService;
  // A service on the calving date or earlier belongs to the previous lactation and is dropped.
  if (!service || (a.repro.lastCalving && service->date <= *a.repro.lastCalving)) return std::nullopt;
  return service;
}

bool pregnantNow(const HerdAnimal& a) {
  if (!a.repro.isPregnant) return false;
  // A pregnancy counts only if its check is later than the last calving.
  return !a.repro.lastCalving || a.repro.lastPregCheck->date > *a.repro.lastCalving;
}

bool hasHealthRecordSince(const Snapshot& s, const std::string& animalId, const std::string& type,
                          const std::string& date) {
  for (const HealthEvent* e : s.healthOf(animalId))
    if (e->type == type && e->date >= date) return true;
  return false;
}

Task animalTask(const std::string& animalId, const char* rule, const char* domain, const char* cadence) {
  Task t;
  t.ruleId = rule;
  t.domain = domain;
  t.cadence = cadence;
  t.animalId = animalId;
  return t;
}

// Skips leading spaces, then reads an optional sign, digits and one decimal part. " -3.5 kg" gives
// -3.5 and "7." gives 7, while "." or "abc" give nothing.
std::optional<double> leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::size_t j = i;
  if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
  bool digits = false;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, digits = true;
  if (j < text.size() && text[j] == '.') {
    ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, digits = true;
  }
  if (!digits) return std::nullopt;
  return std::strtod(text.substr(i, j - i).c_str(), nullptr);
}

}  // namespace velmora::health::tasks
