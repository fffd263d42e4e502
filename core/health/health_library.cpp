/*
 * Adds drugs to the farm's product list and stores the farm's health thresholds, both only for
 * actors who manage Health. addProduct validates the body, refuses a name already present in any
 * letter case, inserts a row and returns its new id. saveThresholds checks all three sections
 * before writing any, then updates or inserts one settings row per section.
 */
#include "core/health/health_library.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::health {

std::string HealthLibrary::addProduct(const api::Actor& actor, const json& raw) {
  api::requireAccess(actor, api::Area::Health, api::Level::Manage, "Only someone who manages Health can add products");
  const json input = raw.is_object() ? raw : json::object();
  std::string name;
  std::optional<std::string> cls;
  std::optional<int> milk, meat;
  try {
    const fields::Reader r(input);
    name = r.text("name", 1, 100);
    // An empty class string counts as no class, so a cleared choice is accepted rather than
    // checked against kProductClasses.
    if (r.has("class") && !(input["class"].is_string() && input["class"].get<std::string>().empty()))
      cls = r.oneOf("class", kProductClasses);
    milk = r.optWhole("milk_withdrawal_days", 0, 3650);
    meat = r.optWhole("meat_withdrawal_days", 0, 3650);
  } catch (const api::ApiError&) {
    // Every field error becomes one general message; which field failed is not reported.
    throw api::invalidRequest("Check the product details and try again.");
  }
  if (sql_.one("SELECT id FROM health_products WHERE farm_id = ? AND lower(name) = lower(?)", {actor.farmId, name}))
    throw api::apiError(409, "duplicate_product",
                        "A product called \"" + input["name"].get<std::string>() + "\" is already on the list.");
  const std::string id = ids_.newId();
  sql_.run("INSERT INTO health_products (id, farm_id, name, class, milk_withdrawal_days, meat_withdrawal_days) "
           "VALUES (?, ?, ?, ?, ?, ?)",
           {id, actor.farmId, name, cls, milk, meat});
  return id;
}

namespace {

bool validThresholds(const json& v) {
  // A section holds at most 50 entries. Each key is up to 60 UTF-16 units, and each value is a
  // finite number or text up to 40 units; nested values, booleans and null are refused.
  if (!v.is_object() || v.size() > 50) return false;
  for (auto& [key, value] : v.items()) {
    if (utf16Length(key) > 60 || !isCleanUtf8(key) || key.find('\0') != std::string::npos) return false;
    if (value.is_number()) {
      if (!std::isfinite(value.get<double>())) return false;
    } else if (value.is_string()) {
      const std::string t = value.get<std::string>();
      if (utf16Length(t) > 40 || !isCleanUtf8(t) || t.find('\0') != std::string::npos) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void HealthLibrary::saveThresholds(const api::Actor& actor, const json& input) {
  api::requireAccess(actor, api::Area::Health, api::Level::Manage,
                     "Only farm owners or managers can edit health settings");
  const char* sections[] = {"breeding", "vaccination", "treatment"};
  bool ok = input.is_object();
  for (const char* s : sections) ok = ok && input.contains(s) && validThresholds(input[s]);
  if (!ok) throw api::invalidRequest("Check the settings and try again.");
  for (const char* s : sections) {
    const std::string key = std::string("thresholds_") + s;
    const std::string value = input[s].dump();
    // run answers the number of rows changed; zero means the farm has no row for this key yet, so
    // one is inserted.
    if (sql_.run("UPDATE health_settings SET value_json = ? WHERE farm_id = ? AND key = ?", {value, actor.farmId, key}) ==
        0)
      sql_.run("INSERT INTO health_settings (id, farm_id, key, value_json) VALUES (?, ?, ?, ?)",
               {ids_.newId(), actor.farmId, key, value});
  }
}

}  // namespace velmora::health
