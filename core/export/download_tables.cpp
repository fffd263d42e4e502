/*
 * Decides where each declared table goes in the farm-data download. Three fixed lists feed
 * placeTables: the section of each exported table, the child tables reached through a parent, and
 * the tables left out with the reason shown to the person. placeTables answers one TablePlace per
 * declared table, sorted by name.
 */
#include "core/export/download_tables.h"

#include <algorithm>
#include <map>
#include <set>

namespace velmora::exporting {

namespace {

struct SectionTables {
  const char* section;
  std::vector<const char*> tables;
};

const std::vector<SectionTables>& sections() {
  // A table listed in two sections would end up in the later one, because placeTables assigns into
  // a map.
  static const std::vector<SectionTables> list = {
      {"farm", {"farm_activity_log"}},
      {"herd", {"animals", "animal_scores", "animal_weights", "feeding_groups"}},
      {"milk",
       {"milk_records", "milk_day_use", "milk_deliveries", "milk_buyer_terms", "milk_statements",
        "milk_statement_lines"}},
      {"health",
       {"health_events", "health_products", "health_settings", "vaccinations", "vaccination_campaigns",
        "vaccine_lots"}},
      {"breeding", {"breeding_events", "semen_inventory", "sync_protocol_instances"}},
      {"crops",
       {"crop_fields", "crop_sowings", "crop_steps", "crop_costs", "crop_cuts", "crop_sales", "crop_budgets",
        "crop_budget_lines"}},
      {"feed", {"rations", "ration_feeds", "feed_stock", "tmr_feedings", "feed_moves"}},
      {"finance", {"fin_accounts", "fin_entries", "fin_lines", "fin_parties", "fin_settings"}},
  };
  return list;
}

struct ChildTable {
  const char* table;
  const char* section;
  const char* parent;
  const char* column;
};

// Tables without a farm_id of their own, reached through a parent that has one.
const std::vector<ChildTable>& childTables() {
  // Each entry gives the child table, its section, the parent table and the column that
  // placeTables stores as parentColumn.
  static const std::vector<ChildTable> list = {
      {"sync_protocol_steps", "breeding", "sync_protocol_instances", "instance_id"},
      {"tai_semen_usage", "breeding", "semen_inventory", "semen_id"},
  };
  return list;
}

const std::map<std::string, std::string>& leftOut() {
  static const std::map<std::string, std::string> reasons = {
      {"device_owner", "Which farm and owner this computer holds."},
      {"farm_members", "Included as farm/team.csv (name, role, access); sign-in emails are not included."},
      {"fin_voucher_counters", "The next voucher number, worked out from the vouchers."},
      {"local_logins", "This computer's sign-in names and password checks; farm/team.csv has the team."},
      {"offline_member_areas", "Bookkeeping of the phone app's offline sync."},
      {"offline_rejections", "Bookkeeping of the phone app's offline sync."},
  };
  return reasons;
}

}  // namespace

std::optional<std::string> leftOutReason(const std::string& table) {
  const auto it = leftOut().find(table);
  if (it == leftOut().end()) return std::nullopt;
  return it->second;
}

bool writesId(const std::string& table) {
  // Answers false only for these five tables and true for any other name, declared or not.
  static const std::set<std::string> composed = {"crop_budget_lines", "feed_stock", "fin_settings", "health_settings",
                                                 "tai_semen_usage"};
  return !composed.count(table);
}

std::vector<TablePlace> placeTables(const std::vector<db::TableDecl>& tables) {
  std::map<std::string, std::string> sectionOf;
  for (const auto& s : sections())
    for (const char* t : s.tables) sectionOf[t] = s.section;
  std::set<std::string> declared;
  for (const auto& t : tables) declared.insert(t.name);

  std::vector<TablePlace> out;
  for (const auto& t : tables) {
    TablePlace place;
    place.table = t.name;
    const auto child = std::find_if(childTables().begin(), childTables().end(),
                                    [&](const ChildTable& c) { return t.name == c.table; });
    // The child test comes first, so a listed child is placed by this list whether or not it has a
    // farm_id.
    if (child != childTables().end()) {
      // A child comes only with its parent; without it, it is not the farm's.
      if (declared.count(child->parent)) {
        place.fate = TableFate::Child;
        place.section = child->section;
        place.parent = child->parent;
        place.parentColumn = child->column;
      }
    } else if (db::isFarmScoped(t)) {
      // A left-out reason wins over a section, so a table in both lists is left out.
      if (auto reason = leftOutReason(t.name)) {
        place.fate = TableFate::LeftOut;
        place.reason = *reason;
      } else if (auto s = sectionOf.find(t.name); s != sectionOf.end()) {
        place.fate = TableFate::Section;
        place.section = s->second;
      } else {
        // A farm-scoped table that is in no list gets Unchecked instead of being dropped, so a
        // newly declared table still shows up in the answer.
        place.fate = TableFate::Unchecked;
      }
    }
    // A child without its declared parent, and any table that has no farm_id and is not a child,
    // is pushed with only its name set and the rest at TablePlace's defaults.
    out.push_back(std::move(place));
  }
  // Sorting by name drops the declared order that farmTables keeps.
  std::sort(out.begin(), out.end(), [](const TablePlace& a, const TablePlace& b) { return a.table < b.table; });
  return out;
}

}  // namespace velmora::exporting
