/*
 * Checks fileSlug against a table of names with accents, wide forms, ligatures, Urdu script,
 * punctuation, bad bytes and overlong text. It then checks that downloadFileName takes the farm's
 * own day, and that every resulting name passes files::generalNameProblem.
 */
#include "core/export/file_slug.h"

#include <gtest/gtest.h>

#include "core/files/names.h"

namespace velmora::exporting {
namespace {

TEST(ExportSlug, KeepsOnlyWhatAFileNameTakes) {
  struct Case {
    const char* name;
    const char* slug;
  };
  // "a - b" shows that a kept "-" is never merged into a run: the space opens a "-", the "-"
  // itself is kept, and the next space opens a new run, giving "a---b". In "Łąka" the Ł yields no
  // kept character, so it falls into the run already opened by the space before it.
  const Case cases[] = {
      {"Ghani & Sons / Dairy", "ghani-sons-dairy"},
      {"Green Acres", "green-acres"},
      {"Café Crème", "cafe-creme"},
      {"Ñandú Ölçek Łąka", "nandu-olcek-aka"},
      {"ＦＵＬＬ ｗｉｄｔｈ", "full-width"},
      {"ﬁeld Nº 2", "field-no-2"},
      {"غنی ڈیری فارم", "farm"},
      {"غنی Dairy", "dairy"},
      {"", "farm"},
      {"---", "farm"},
      {"  --Farm--  ", "farm"},
      {"my_farm-1", "my_farm-1"},
      {"a - b", "a---b"},
      {"A\xff\xfe" "B", "a-b"},
      {"abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij", "abcdefghij-abcdefghij-abcdefghij-abcdefg"},
  };
  for (const auto& c : cases) EXPECT_EQ(fileSlug(c.name), c.slug) << c.name;
}

TEST(ExportSlug, DownloadNameUsesTheFarmDay) {
  const Millis lateEvening = 1765652400000;  // 2025-12-13T19:00:00Z: already the 14th in Karachi
  EXPECT_EQ(downloadFileName("Ghani & Sons / Dairy", "Asia/Karachi", lateEvening),
            "velmora-ghani-sons-dairy-2025-12-14.zip");
  // An unknown zone falls back to the UTC date, which is one day earlier here than the farm day
  // above.
  EXPECT_EQ(downloadFileName("Ghani & Sons / Dairy", "Not/AZone", lateEvening), "velmora-ghani-sons-dairy-2025-12-13.zip");
  EXPECT_EQ(downloadFileName("غنی ڈیری", "", lateEvening), "velmora-farm-2025-12-13.zip");
}

// Whatever the farm is called, the exports folder takes the download's name.
TEST(ExportSlug, EveryNamePassesTheFileRules) {
  // The fixed prefix and the date surround the slug, so even names such as ".." or "CON" end up
  // inside a longer name made only of kept characters.
  for (const char* name : {"Ghani & Sons / Dairy", "غنی ڈیری", "..", "CON", "a..b", " . ", "Ünïcödé ☃ farm",
                           "x\x01y", "very long name that goes on and on and on and on and on and on and on"}) {
    const std::string file = downloadFileName(name, "Asia/Karachi", 1765584000000);
    EXPECT_FALSE(files::generalNameProblem(file, "file")) << name << " gave " << file;
  }
}

}  // namespace
}  // namespace velmora::exporting
