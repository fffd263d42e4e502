/*
 * Registers, for each table that holds an animal's health records, a counter of its rows and a
 * remover, so that deleting an animal can count and clear them. Three tables get a plain count and
 * delete by animal_id. Synchronisation programmes get a remover that clears their dependants
 * first.
 */
#include "core/health/health_animal_rows.h"

namespace velmora::health {

namespace {

long long countOf(db::Sql& sql, const std::string& table, const std::string& animalId) {
  return (*sql.one("SELECT COUNT(*) AS n FROM " + table + " WHERE animal_id = ?", {animalId}))["n"].get<long long>();
}

herd::AnimalRows plainRows(const std::string& table) {
  return {table, [table](db::Sql& sql, const std::string& id) { return countOf(sql, table, id); },
          [table](db::Sql& sql, const std::string& id) {
            sql.run("DELETE FROM " + table + " WHERE animal_id = ?", {id});
          }};
}

void removeProgrammes(db::Sql& sql, const std::string& animalId) {
  // Semen use refers to steps, and steps refer to instances, so rows are removed from the
  // innermost outward.
  sql.run("DELETE FROM tai_semen_usage WHERE step_id IN (SELECT s.id FROM sync_protocol_steps s "
          "JOIN sync_protocol_instances i ON i.id = s.instance_id WHERE i.animal_id = ?)",
          {animalId});
  sql.run("DELETE FROM sync_protocol_steps WHERE instance_id IN (SELECT id FROM sync_protocol_instances "
          "WHERE animal_id = ?)",
          {animalId});
  sql.run("DELETE FROM sync_protocol_instances WHERE animal_id = ?", {animalId});
}

}  // namespace

void addAnimalRowOwners(herd::AnimalRowOwners& owners) {
  for (const char* table : {"health_events", "breeding_events", "vaccinations"}) owners.push_back(plainRows(table));
  owners.push_back({"sync_protocol_instances",
                    [](db::Sql& sql, const std::string& id) { return countOf(sql, "sync_protocol_instances", id); },
                    removeProgrammes});
}

}  // namespace velmora::health
