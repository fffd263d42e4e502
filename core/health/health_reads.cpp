#include "core/health/health_reads.h"

#include "core/herd/animal_service.h"

namespace velmora::health {

namespace {

// Stored 0/1 columns read as true/false; null stays null.
void yesNo(json& rows, std::initializer_list<const char*> keys) {
  for (auto& row : rows)
    for (const char* k : keys)
      if (row.contains(k) && row[k].is_number()) row[k] = row[k].get<double>() != 0;
}

void dropCost(json& rows) {
  for (auto& row : rows) row.erase("cost");
}

json parsedSettings(json rows) {
  for (auto& row : rows) {
    if (!row["value_json"].is_string()) continue;
    json v = json::parse(row["value_json"].get<std::string>(), nullptr, false);
    if (!v.is_discarded()) row["value_json"] = std::move(v);
  }
  return rows;
}

}  // namespace

json HealthReads::data(const api::Actor& actor) {
  const std::string& farm = actor.farmId;
  const std::string limit = std::to_string(kDataEventLimit);
  json out;
  out["animals"] = herd::AnimalService(sql_, systemClock(), randomIds()).listBrief(farm);
  out["breeding"] = sql_.all("SELECT * FROM breeding_events WHERE farm_id = ? ORDER BY date DESC, id DESC LIMIT " + limit,
                             {farm});
  out["health"] = sql_.all("SELECT * FROM health_events WHERE farm_id = ? ORDER BY date DESC, id DESC LIMIT " + limit,
                           {farm});
  out["vaccinations"] = sql_.all(
      "SELECT id, animal_id, template_id, dose_number, date_given, next_due_date, lot_number, lot_id, route, status, "
      "administered_by, notes FROM vaccinations WHERE farm_id = ? ORDER BY date_given DESC, id DESC LIMIT " + limit,
      {farm});
  out["lots"] = sql_.all("SELECT id, template_id, lot_number, manufacturer, expiry_date, quantity_on_hand, "
                         "standard_dose, cost FROM vaccine_lots WHERE farm_id = ? ORDER BY lot_number, id",
                         {farm});
  out["templates"] = sql_.all("SELECT * FROM vaccine_protocol_templates ORDER BY name, id");
  out["products"] = sql_.all("SELECT * FROM health_products WHERE farm_id = ? ORDER BY name, id", {farm});
  out["settings"] = parsedSettings(sql_.all("SELECT key, value_json FROM health_settings WHERE farm_id = ?", {farm}));
  out["campaigns"] = sql_.all(
      "SELECT * FROM vaccination_campaigns WHERE farm_id = ? ORDER BY planned_date DESC, created_at DESC, id DESC",
      {farm});
  out["syncTemplates"] = sql_.all("SELECT id, name FROM sync_protocol_templates ORDER BY name, id");
  out["syncInstances"] = sql_.all(
      "SELECT id, animal_id, template_id, start_date, status, created_at FROM sync_protocol_instances "
      "WHERE farm_id = ? ORDER BY start_date DESC, id DESC LIMIT " + std::to_string(kDataInstanceLimit),
      {farm});
  out["syncSteps"] = sql_.all(
      "SELECT s.* FROM sync_protocol_steps s JOIN sync_protocol_instances i ON i.id = s.instance_id "
      "WHERE i.farm_id = ? ORDER BY s.instance_id, s.step_order LIMIT " + std::to_string(kDataStepLimit),
      {farm});
  yesNo(out["templates"], {"is_core", "is_active"});
  yesNo(out["campaigns"], {"implemented"});
  if (!actor.access.money) {
    dropCost(out["health"]);
    dropCost(out["lots"]);
    dropCost(out["products"]);
  }
  return out;
}

json HealthReads::timeline(const api::Actor& actor, const std::string& tag) {
  const std::string& farm = actor.farmId;
  const auto animalId = herd::AnimalService(sql_, systemClock(), randomIds()).findIdByTag(farm, tag);
  json out{{"animalId", nullptr},
           {"health", json::array()},
           {"breeding", json::array()},
           {"vaccinations", json::array()},
           {"templates", json::array()}};
  if (!animalId) return out;
  const std::string limit = std::to_string(kTimelineLimit);
  out["animalId"] = *animalId;
  out["health"] = sql_.all("SELECT id, date, event_type, notes FROM health_events WHERE farm_id = ? AND animal_id = ? "
                           "ORDER BY date DESC, id DESC LIMIT " + limit,
                           {farm, *animalId});
  out["breeding"] = sql_.all("SELECT id, date, event_type, outcome, notes FROM breeding_events WHERE farm_id = ? "
                             "AND animal_id = ? ORDER BY date DESC, id DESC LIMIT " + limit,
                             {farm, *animalId});
  out["vaccinations"] = sql_.all("SELECT id, date_given, template_id, next_due_date, lot_number, notes FROM "
                                 "vaccinations WHERE farm_id = ? AND animal_id = ? ORDER BY date_given DESC, id DESC "
                                 "LIMIT " + limit,
                                 {farm, *animalId});
  out["templates"] = sql_.all("SELECT id, name, target_disease FROM vaccine_protocol_templates ORDER BY name, id");
  return out;
}

}  // namespace velmora::health
