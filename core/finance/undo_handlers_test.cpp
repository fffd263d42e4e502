/*
 * Tests UndoHandlers on a temporary farm. The fixture posts two identical balanced entries, one
 * plain and one tagged with a hay_bale source. Each undo runs inside a database write so the
 * handler can post its reversal. The tests check dispatch to the owner, the lower-cased source id,
 * the plain path for unsourced or unregistered entries, the 404 for an unknown entry, and the
 * refusal of a second handler for one type.
 */
#include "core/finance/undo_handlers.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/testing/temp_farm.h"

namespace velmora::finance {

using velmora::testing::TestCore;

namespace {

// A farm with one entry from a record of `sourceType` and one plain entry.
struct Farm {
  TestCore t;
  std::string farmId, fromRecord, plain;
  Farm() {
    farmId = t.createFarm().body["farmId"].get<std::string>();
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      l.ensureChart(farmId);
      PostIn in = newPost(farmId, "2025-12-01", "money_in");
      in.createdBy = "u";
      in.lines = {debitLine("1000", 5000), creditLine("4900", 5000)};
      plain = l.postEntry(in);
      // Reuses the same PostIn, so the second entry differs from the first only by its source.
      in.source = Source{"hay_bale", "BALE-7"};
      fromRecord = l.postEntry(in);
    });
  }
  Undone undo(const UndoHandlers& h, const std::string& entryId) {
    Undone out;
    t.core().database()->write([&](db::Sql& sql) {
      Ledger l(sql, t.clock, t.ids);
      out = h.undo(l, RecordBy{farmId, "u"}, entryId, "2025-12-13", "2025-12-13T00:00:00.000Z");
    });
    return out;
  }
};

}  // namespace

TEST(UndoHandlers, TheSourcesOwnerAnswersAndOthersTakeThePlainPath) {
  Farm f;
  UndoHandlers h;
  std::vector<UndoTarget> seen;
  h.add("hay_bale", [&](Ledger& l, const RecordBy& by, const UndoTarget& t) {
    seen.push_back(t);
    // Returns the reversal's id, so owned.id is set only when the reversal posts.
    return Undone{true, l.reverseEntry(by.farmId, t.entryId, t.today, std::string("Bale undone"), by.user)};
  });
  EXPECT_TRUE(h.has("hay_bale"));
  EXPECT_FALSE(h.has("milk_delivery"));

  const Undone owned = f.undo(h, f.fromRecord);
  EXPECT_TRUE(owned.handled);
  ASSERT_TRUE(owned.id);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].entryId, f.fromRecord);
  EXPECT_EQ(seen[0].sourceId, "bale-7") << "source ids are kept in lower case";
  EXPECT_EQ(seen[0].today, "2025-12-13");

  const Undone plain = f.undo(h, f.plain);
  EXPECT_FALSE(plain.handled) << "an entry without a source has no owner";
  // The count stays at one, showing the handler was not called for the plain entry.
  EXPECT_EQ(seen.size(), 1u);

  const Undone unowned = f.undo(UndoHandlers{}, f.fromRecord);
  EXPECT_FALSE(unowned.handled) << "a source nobody registered takes the plain path";

  try {
    // A well-formed id that names no entry on the farm must raise, not return.
    f.undo(h, "00000000-0000-4000-8000-0000000000ff");
    ADD_FAILURE() << "an entry not on the farm was undone";
  } catch (const api::ApiError& e) {
    EXPECT_EQ(e.status(), 404);
  }
}

TEST(UndoHandlers, OneOwnerPerSourceType) {
  UndoHandlers h;
  h.add("milk_delivery", [](Ledger&, const RecordBy&, const UndoTarget&) { return Undone{}; });
  EXPECT_THROW(h.add("milk_delivery", [](Ledger&, const RecordBy&, const UndoTarget&) { return Undone{}; }),
               std::logic_error);
}

}  // namespace velmora::finance
