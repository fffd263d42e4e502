#pragma once
#include "core/db/sql.h"
#include "core/util/clock.h"

namespace velmora::health {

// Inserts the built-in vaccine protocol templates that are missing (by
// their fixed ids); rows already present are left as they are. Answers the
// number inserted.
int seedVaccineTemplates(db::Sql& sql, const Clock& clock);
// "5ace1b00-0000-4000-8000-" and n in 12 digits.
std::string vaccineTemplateId(int n);

}  // namespace velmora::health
