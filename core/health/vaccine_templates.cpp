/*
 * Seeds a fixed list of vaccine protocol templates under ids derived from their position in the
 * list. It inserts only rows whose id is absent, so a second run adds nothing and returns 0.
 */
#include "core/health/vaccine_templates.h"

#include <cstdio>
#include <optional>

namespace velmora::health {

namespace {
// One seeded row: intervalDays goes to dose_interval_days and core to is_core. Two entries have no
// interval.
struct Template {
  const char* name;
  const char* disease;
  std::optional<int> intervalDays;
  bool core;
};
// Row n of this list has id vaccineTemplateId(n); the order must never change.
const Template kTemplates[] = {
    {"Bovine Blackleg", "Clostridial (Blackleg)", 365, true},
    {"Clostridial 7-way", "Clostridial (tetanus/blackleg)", 365, true},
    {"IBR", "Infectious Bovine Rhinotracheitis", 365, true},
    {"BVD", "Bovine Viral Diarrhea", 365, true},
    {"BRS", "Bovine Respiratory Syncytial", 395, true},
    {"Bovine TB", "Mycobacterium bovis", 365, true},
    {"Leptospirosis", "Leptospira", 365, true},
    {"Chlamydophila", "Chlamydophila abortus", 365, true},
    {"Bluetongue", "Bluetongue virus", 365, false},
    {"Salmonella", "Enteric salmonellosis", 365, false},
    {"Foot-and-mouth (FMD)", "Foot-and-mouth disease (FMD)", 150, true},
    {"Haemorrhagic Septicemia (HS)", "Haemorrhagic septicemia (Pasteurella)", 90, true},
    {"Anthrax", "Anthrax (Bacillus anthracis)", 365, false},
    {"Brucellosis (S19)", "Brucellosis (B. abortus S19)", std::nullopt, true},
    {"Tetanus toxoid", "Tetanus (Clostridium tetani)", std::nullopt, false},
};
}  // namespace

// Zero-pads n to the 12 digits of the id's last group, so n = 3 gives a last group of
// 000000000003.
std::string vaccineTemplateId(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%012d", n);
  return std::string("5ace1b00-0000-4000-8000-") + buf;
}

int seedVaccineTemplates(db::Sql& sql, const Clock& clock) {
  // Every row inserted in one run shares this timestamp.
  const std::string now = isoMoment(clock.nowMillis());
  int inserted = 0;
  int n = 0;
  for (const auto& t : kTemplates) {
    // Numbering starts at 1, matching row n of the list.
    const std::string id = vaccineTemplateId(++n);
    // An existing row is left as it is, even if its fields differ from the list.
    if (sql.one("SELECT id FROM vaccine_protocol_templates WHERE id = ?", {id})) continue;
    sql.run(
        "INSERT INTO vaccine_protocol_templates (id, name, target_disease, dose_interval_days, is_core, min_age_days, "
        "created_at) VALUES (?, ?, ?, ?, ?, 0, ?)",
        {id, t.name, t.disease, t.intervalDays, t.core, now});
    ++inserted;
  }
  return inserted;
}

}  // namespace velmora::health
