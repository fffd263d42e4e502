// Feeding groups: saving one, putting it away and bringing it back, and the
// groups the herd suggests.
#include <cmath>

#include "core/api/api_error.h"
#include "core/herd/animal_service.h"
#include "core/ration/ration_service.h"
#include "core/tmr/tmr_service.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::tmr {

namespace {

// A value that is not a string reads as empty.
std::string str(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// Marked [[noreturn]] because it always throws, so callers can use it as a one-line guard.
[[noreturn]] void duplicateName(const std::string& name) {
  throw api::apiError(409, "duplicate", "There is already a group called " + name + ".");
}

// Another active group of that name, regardless of case.
bool activeNameTaken(db::Sql& sql, const std::string& farmId, const std::string& name, const std::string& exceptId) {
  // Trims and lowercases the stored names, and lowercases the name given. COALESCE treats a null
  // active as active. exceptId leaves out the group being saved, so a group can keep its own name.
  return sql
      .one("SELECT id FROM feeding_groups WHERE farm_id = ? AND id <> ? AND COALESCE(active, 1) <> 0 "
           "AND lower(trim(name)) = lower(?) LIMIT 1",
           {farmId, exceptId, name})
      .has_value();
}

// A group counts as active unless active is stored as the number 0, so a null counts as active, as
// in the SQL above.
json groupJson(const json& r) {
  return json{{"id", r["id"]},         {"name", r["name"]},
              {"head", r["head"]},     {"ration_id", r["ration_id"]},
              {"allowance", r["allowance"]}, {"note", r["note"]},
              {"active", !r["active"].is_number() || r["active"].get<double>() != 0},
              {"created_at", r["created_at"]}, {"updated_at", r["updated_at"]}};
}

}  // namespace

// Finds a group whether it is active or not.
std::optional<json> TmrService::group(const std::string& farmId, const std::string& id) {
  auto r = sql_.one("SELECT * FROM feeding_groups WHERE farm_id = ? AND id = ?", {farmId, id});
  if (!r) return std::nullopt;
  return groupJson(*r);
}

json TmrService::saveGroup(const By& by, const GroupIn& in) {
  // The name's length is counted in UTF-16 units.
  if (in.name.empty() || utf16Length(in.name) > 60) throw api::invalidRequest("Give the group a name of up to 60 letters.");
  if (!in.head || *in.head != std::floor(*in.head) || *in.head < 1 || *in.head > 100000)
    throw api::invalidRequest("Enter how many animals eat from this mix, a whole number from 1.");
  // With no allowance sent it defaults to 3. allowanceBad marks a value that was sent but could
  // not be read.
  const double allowance = in.allowance.value_or(3);
  if (in.allowanceBad || allowance < 0 || allowance > 20)
    throw api::invalidRequest("The extra made should be between 0 and 20 per cent.");
  if (in.rationId && !ration::RationService(sql_, clock_, ids_).find(by.farmId, *in.rationId))
    throw api::invalidRequest("That ration is not on this farm.");
  // The name check runs before the id check, so an unknown id with a name already in use answers
  // 409, not 404.
  if (activeNameTaken(sql_, by.farmId, in.name, in.id.value_or(""))) duplicateName(in.name);
  const std::string now = isoMoment(clock_.nowMillis());
  // The allowance is stored to one decimal place, for example 2.46 becomes 2.5.
  const double stored = fields::roundPlaces(allowance, 1);
  const int head = static_cast<int>(*in.head);
  if (in.id) {
    if (!group(by.farmId, *in.id)) throw api::notFound("Record not found");
    sql_.run("UPDATE feeding_groups SET name = ?, head = ?, ration_id = ?, allowance = ?, note = ?, updated_at = ? "
             "WHERE farm_id = ? AND id = ?",
             {in.name, head, in.rationId, stored, in.note, now, by.farmId, *in.id});
    // The group is read back, so the answer shows the stored values.
    return *group(by.farmId, *in.id);
  }
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO feeding_groups (id, farm_id, name, head, ration_id, allowance, note, active, created_at, "
           "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
           {id, by.farmId, in.name, head, in.rationId, stored, in.note, now, now});
  return *group(by.farmId, id);
}

json TmrService::setActive(const By& by, const std::string& id, bool active) {
  auto g = group(by.farmId, id);
  if (!g) throw api::notFound("Record not found");
  const std::string name = trim(str((*g)["name"]));
  // Only bringing a group back can clash with another group's name; putting one away never does.
  if (active && activeNameTaken(sql_, by.farmId, name, id)) duplicateName(name);
  sql_.run("UPDATE feeding_groups SET active = ?, updated_at = ? WHERE farm_id = ? AND id = ?",
           {active, isoMoment(clock_.nowMillis()), by.farmId, id});
  return *group(by.farmId, id);
}

// For each standard group that has no active group of the same name (ignoring case and surrounding
// spaces), adds up the active animals at its stages. It suggests the group only when that sum is
// above 0, for example 12 heifers and 3 yearlings give Heifers with 15 head.
json TmrService::suggestions(const std::string& farmId, const json& groups) {
  struct Suggested {
    const char* name;
    std::vector<const char*> stages;
  };
  static const std::vector<Suggested> kSuggested = {
      {"Milking cows", {"milking_cow"}},
      {"Dry cows", {"dry_cow"}},
      {"Heifers", {"heifer", "yearling", "breeding_age", "first_calf_heifer"}},
      {"Calves", {"calf", "weaning"}},
  };
  herd::AnimalService animals(sql_, clock_, ids_);
  json out = json::array();
  for (const auto& s : kSuggested) {
    bool taken = false;
    for (const json& g : groups)
      if (g["active"].get<bool>() && toLower(trim(str(g["name"]))) == toLower(s.name)) taken = true;
    if (taken) continue;
    long long head = 0;
    for (const char* stage : s.stages) head += animals.countActiveAt(farmId, stage);
    if (head > 0) out.push_back(json{{"name", s.name}, {"head", head}});
  }
  return out;
}

}  // namespace velmora::tmr
