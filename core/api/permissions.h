#pragma once
// The checks handlers call before they write anything. Each refuses with an
// ApiError and the exact words the person sees.
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"

namespace velmora::api {

enum class Section { FeedStore, Tmr };

// 403 forbidden; without a message the refusal names the area's label and
// says whether the person can look but not record, or has no access at all.
void requireAccess(const Actor& actor, Area area, Level needed, const std::string& message = {});
// The default refusal text of requireAccess.
std::string accessRefusal(const Actor& actor, Area area, Level needed);
// 403 forbidden unless money is exactly on.
void requireMoney(const Actor& actor, const std::string& message = {});
// 403 forbidden with the message when the condition is false.
void require(bool condition, const std::string& message);
// 404 section_off when the farm's section is off; for everyone, the owner too.
void requireSection(const Actor& actor, db::Sql& sql, Section section);
bool sectionOn(db::Sql& sql, const std::string& farmId, Section section);

}  // namespace velmora::api
