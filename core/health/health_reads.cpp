/*
 * Streams health data as JSON from queries straight into a JsonOut writer. writeData answers one
 * object with the farm's animals, recent events, vaccinations, lots, templates, products,
 * settings, campaigns and synchronisation programmes. writeTimeline answers one animal's recent
 * records, found by its tag. Cost columns are shaped out for an actor without money access.
 */
#include "core/health/health_reads.h"

#include "core/herd/animal_service.h"
#include "core/db/row_shape.h"
#include "core/util/json_out.h"

namespace velmora::health {

namespace {

// The stored settings' values are JSON text; each is answered as its value.
void writeSettings(JsonOut& out, db::Sql& sql, const std::string& farm) {
  // Each row becomes an object with key and value_json. value_json is the parsed value when the
  // stored text parses; otherwise the column is written as stored, so text that is not JSON, or
  // null, still appears.
  out.startArray();
  sql.each("SELECT key, value_json FROM health_settings WHERE farm_id = ?", {farm}, [&](const db::Row& r) {
    out.startObject();
    out.key("key");
    r.write(out, 0);
    out.key("value_json");
    const auto text = r.optText(1);
    const json value = text ? json::parse(*text, nullptr, false) : json();
    if (text && !value.is_discarded()) out.value(value);
    else r.write(out, 1);
    out.endObject();
  });
  out.endArray();
}

}  // namespace

void HealthReads::writeData(JsonOut& out, const api::Actor& actor) {
  const std::string& farm = actor.farmId;
  // One limit bounds each event list; ties on date are broken by id descending, so the cut is
  // stable.
  const std::string limit = std::to_string(kDataEventLimit);
  // Costs are money: left out for a person who may not see it.
  const db::RowShape costs{{}, actor.access.money ? std::vector<std::string>{} : std::vector<std::string>{"cost"}};
  out.startObject();
  out.key("animals");
  // The animal list comes from AnimalService's brief writer, built here with the system clock and
  // random ids.
  herd::AnimalService(sql_, systemClock(), randomIds()).writeBrief(out, farm);
  out.key("breeding");
  db::writeRows(out, sql_, "SELECT * FROM breeding_events WHERE farm_id = ? ORDER BY date DESC, id DESC LIMIT " + limit,
                {farm});
  out.key("health");
  db::writeRows(out, sql_, "SELECT * FROM health_events WHERE farm_id = ? ORDER BY date DESC, id DESC LIMIT " + limit,
                {farm}, costs);
  out.key("vaccinations");
  db::writeRows(out, sql_,
                "SELECT id, animal_id, template_id, dose_number, date_given, next_due_date, lot_number, lot_id, route, "
                "status, administered_by, notes FROM vaccinations WHERE farm_id = ? ORDER BY date_given DESC, id DESC "
                "LIMIT " + limit,
                {farm});
  out.key("lots");
  db::writeRows(out, sql_,
                "SELECT id, template_id, lot_number, manufacturer, expiry_date, quantity_on_hand, standard_dose, cost "
                "FROM vaccine_lots WHERE farm_id = ? ORDER BY lot_number, id",
                {farm}, costs);
  out.key("templates");
  // Templates are read without a farm filter, so this query binds no parameters.
  db::writeRows(out, sql_, "SELECT * FROM vaccine_protocol_templates ORDER BY name, id", {},
                db::RowShape{{"is_core", "is_active"}, {}});
  out.key("products");
  db::writeRows(out, sql_, "SELECT * FROM health_products WHERE farm_id = ? ORDER BY name, id", {farm}, costs);
  out.key("settings");
  writeSettings(out, sql_, farm);
  out.key("campaigns");
  db::writeRows(out, sql_,
                "SELECT * FROM vaccination_campaigns WHERE farm_id = ? ORDER BY planned_date DESC, created_at DESC, "
                "id DESC",
                {farm}, db::RowShape{{"implemented"}, {}});
  out.key("syncTemplates");
  db::writeRows(out, sql_, "SELECT id, name FROM sync_protocol_templates ORDER BY name, id");
  out.key("syncInstances");
  db::writeRows(out, sql_,
                "SELECT id, animal_id, template_id, start_date, status, created_at FROM sync_protocol_instances "
                "WHERE farm_id = ? ORDER BY start_date DESC, id DESC LIMIT " + std::to_string(kDataInstanceLimit),
                {farm});
  out.key("syncSteps");
  // Steps are joined to instances only to filter by farm. They have their own limit and order,
  // independent of which instances the list above kept.
  db::writeRows(out, sql_,
                "SELECT s.* FROM sync_protocol_steps s JOIN sync_protocol_instances i ON i.id = s.instance_id "
                "WHERE i.farm_id = ? ORDER BY s.instance_id, s.step_order LIMIT " + std::to_string(kDataStepLimit),
                {farm});
  out.endObject();
}

void HealthReads::writeTimeline(JsonOut& out, const api::Actor& actor, const std::string& tag) {
  const std::string& farm = actor.farmId;
  const auto animalId = herd::AnimalService(sql_, systemClock(), randomIds()).findIdByTag(farm, tag);
  out.startObject();
  out.key("animalId");
  // An unknown tag still answers the full shape, with animalId null and every list empty, so a
  // reader need not test for missing keys.
  if (!animalId) {
    out.null();
    for (const char* list : {"health", "breeding", "vaccinations", "templates"}) {
      out.key(list);
      out.startArray();
      out.endArray();
    }
    out.endObject();
    return;
  }
  const std::string limit = std::to_string(kTimelineLimit);
  // This is the value of the animalId key opened above.
  out.text(*animalId);
  // The animal's newest records of each kind. The farm is kept out of the
  // doses' search (unary +) so it stays on the animal's index.
  for (const auto& [key, query] :
       {std::pair{"health", "SELECT id, date, event_type, notes FROM health_events WHERE farm_id = ? AND animal_id = ? "
                            "ORDER BY date DESC, id DESC LIMIT "},
        std::pair{"breeding", "SELECT id, date, event_type, outcome, notes FROM breeding_events WHERE farm_id = ? "
                              "AND animal_id = ? ORDER BY date DESC, id DESC LIMIT "},
        std::pair{"vaccinations", "SELECT id, date_given, template_id, next_due_date, lot_number, notes FROM "
                                  "vaccinations WHERE +farm_id = ? AND animal_id = ? ORDER BY date_given DESC, "
                                  "id DESC LIMIT "}}) {
    out.key(key);
    // Each query ends in "LIMIT " and is completed by appending the number; the placeholders bind
    // farm, then animal.
    db::writeRows(out, sql_, query + limit, {farm, *animalId});
  }
  out.key("templates");
  db::writeRows(out, sql_, "SELECT id, name, target_disease FROM vaccine_protocol_templates ORDER BY name, id");
  out.endObject();
}

}  // namespace velmora::health
