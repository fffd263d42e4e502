/*
 * Holds the fixed list of which subsystem owns which farm database tables, built once on first
 * use. Lookups go through it by a linear scan, and wholeDatabaseFolders names the folders exempt
 * from that ownership.
 */
#include "core/app/table_owners.h"

namespace velmora {

const std::vector<TableOwner>& tableOwners() {
  static const std::vector<TableOwner> owners = {
      {"farm", {"farms", "device_owner"}},
      {"team", {"farm_members", "local_logins", "farm_activity_log", "offline_member_areas"}},
      // The Farm Server link's own bookkeeping.
      {"link", {"offline_commands", "offline_rejections", "upload_quarantine"}},
      {"herd", {"animals", "animal_weights", "animal_scores"}},
      {"milk",
       {"milk_records", "milk_day_use", "milk_buyer_terms", "milk_deliveries", "milk_statements",
        "milk_statement_lines", "milk_day_totals"}},
      {"health",
       {"health_events", "breeding_events", "vaccinations", "vaccine_lots", "vaccination_campaigns",
        "health_products", "health_settings", "vaccine_protocol_templates", "sync_protocol_templates",
        "sync_protocol_template_steps", "sync_protocol_instances", "sync_protocol_steps", "semen_inventory",
        "tai_semen_usage"}},
      {"feed", {"ration_feeds"}},
      {"feed_store", {"feed_stock", "feed_moves"}},
      {"ration", {"rations"}},
      {"tmr", {"feeding_groups", "tmr_feedings"}},
      {"crops",
       {"crop_fields", "crop_sowings", "crop_steps", "crop_cuts", "crop_costs", "crop_sales", "crop_budgets",
        "crop_budget_lines"}},
      {"finance",
       {"fin_accounts", "fin_entries", "fin_lines", "fin_parties", "fin_settings", "fin_voucher_counters",
        "fin_account_days", "fin_party_days"}},
  };
  return owners;
}

// Returns the first subsystem that lists the table, and the ownership test keeps each table to one
// owner. An unknown table gives empty text, which never equals a folder name.
std::string ownerOf(const std::string& table) {
  for (const auto& o : tableOwners())
    for (const auto& t : o.tables)
      if (t == table) return o.subsystem;
  return {};
}

const std::vector<std::string>& wholeDatabaseFolders() {
  // These folders are skipped by the table-ownership scan in the test.
  static const std::vector<std::string> folders = {"db", "backup", "export", "testing"};
  return folders;
}

}  // namespace velmora
