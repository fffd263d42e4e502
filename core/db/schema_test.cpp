/*
 * Pins the composed table list: its count and order, which desktop declarations replace or extend
 * client ones, the table flags and sources, which tables lack a farm_id, and that no declaration
 * names `id` while the parser rejects one. A change to the declarations that moves any of these
 * fails here.
 */
#include "core/db/schema.h"
#include "core/db/schema_decl.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora::db {

TEST(Schema, DesktopDatabaseHasTheFiftyTwoTablesInOrder) {
  const auto& tables = farmTables();
  ASSERT_EQ(tables.size(), 52u);
  EXPECT_EQ(tables[0].name, "farm_members");
  EXPECT_EQ(tables[3].name, "farms");
  EXPECT_EQ(tables[28].name, "rations");  // desktop declaration in the client table's place
  EXPECT_EQ(tables[29].name, "tmr_feedings");
  EXPECT_EQ(tables[51].name, "vaccination_campaigns");
  std::set<std::string> names;
  for (const auto& t : tables) names.insert(t.name);
  // Both the vector and the set of names hold 52, so no name appears twice after composition.
  EXPECT_EQ(names.size(), 52u);
  EXPECT_FALSE(names.count("tmr_feeds")) << "derived tables stay on the Farm Server";
}

TEST(Schema, DesktopColumnsFollowClientColumns) {
  auto cols = fullColumnList(*findTable("farms"));
  std::vector<std::string> want{"id", "name", "country_id", "timezone", "sections", "gps_lat", "gps_lng",
                                "created_at", "locale", "text_direction", "country_code"};
  EXPECT_EQ(cols, want);
  auto animals = fullColumnList(*findTable("animals"));
  ASSERT_EQ(animals.size(), 22u);
  EXPECT_EQ(animals.front(), "id");
  EXPECT_EQ(animals.back(), "pta_milk");
}

TEST(Schema, RationsIsTheDesktopDeclaration) {
  const auto* r = findTable("rations");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->source, Source::Desktop);
  EXPECT_EQ(fullColumnList(*r), (std::vector<std::string>{"id", "farm_id", "name", "grp", "lines", "in_use", "note",
                                                         "created_by", "created_at", "updated_at"}));
}

TEST(Schema, FlagsAndSources) {
  EXPECT_TRUE(findTable("offline_commands")->insertOnly);
  for (const char* local : {"upload_quarantine", "device_owner", "local_logins"}) {
    EXPECT_TRUE(findTable(local)->localOnly) << local;
    EXPECT_EQ(findTable(local)->source, Source::Phone) << local;
  }
  int flagged = 0;
  // Each bool adds as 0 or 1; with the four tables checked above, a total of 4 means no other
  // table is insert-only or local-only.
  for (const auto& t : farmTables()) flagged += t.insertOnly + t.localOnly;
  EXPECT_EQ(flagged, 4);
  EXPECT_EQ(findTable("fin_entries")->source, Source::Desktop);
  EXPECT_EQ(findTable("milk_records")->source, Source::Stream);
}

TEST(Schema, ExtraIndexOnlyOnTheDesktop) {
  const auto& client = clientTables();
  // The client layer's table has no indexes, so the composed table's single index, like its last
  // column, comes from the desktop layer.
  for (const auto& t : client) {
    if (t.name == "sync_protocol_steps") {
      EXPECT_TRUE(t.indexes.empty());
    }
  }
  const auto& steps = *findTable("sync_protocol_steps");
  ASSERT_EQ(steps.indexes.size(), 1u);
  EXPECT_EQ(steps.indexes[0].name, "by_instance");
  EXPECT_EQ(steps.columns.back().name, "completed_by");
}

TEST(Schema, FarmScopedTables) {
  std::set<std::string> unscoped;
  for (const auto& t : farmTables())
    if (!isFarmScoped(t)) unscoped.insert(t.name);
  // The download's two child tables, sync_protocol_steps and tai_semen_usage, are among these; it
  // reaches their farm through a parent table instead.
  EXPECT_EQ(unscoped, (std::set<std::string>{"farms", "vaccine_protocol_templates", "sync_protocol_templates",
                                             "sync_protocol_steps", "sync_protocol_template_steps", "tai_semen_usage",
                                             "offline_commands", "upload_quarantine"}));
}

TEST(Schema, NoDeclarationNamesId) {
  for (const auto& t : farmTables())
    for (const auto& c : t.columns) EXPECT_NE(c.name, "id") << t.name;
  EXPECT_THROW(columns("id text"), std::logic_error);
  // A type other than text, integer or real is refused as well.
  EXPECT_THROW(columns("x blob"), std::logic_error);
}

}  // namespace velmora::db
