// A backup file from outside is bounded: in how far its text unpacks and in
// how deep it nests. Reading it tells how far it has got.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/backup/backup_format.h"
#include "core/backup/backup_reader.h"
#include "core/backup/backup_walk.h"
#include "core/backup/gzip.h"

namespace velmora::backup {
namespace {

std::string gzipOf(const std::string& text) {
  GzipWriter w;
  w.write(text);
  return w.finish();
}

class Ignore final : public BackupEvents {
 public:
  void root(bool) override {}
  void header(const std::string&, json) override {}
  void tables(bool) override {}
  void table(const std::string&, bool) override {}
  void columns(json) override {}
  void rows(int, bool) override {}
  void row(const WalkedRow&) override {}
  void rowsEnd(int) override {}
};

TEST(BackupLimits, ReadingStopsOnceTheTextPassesItsLimit) {
  // Two MiB of blanks inside a list: small when packed, past a 1 MiB limit.
  const std::string bomb = gzipOf("[" + std::string(2 << 20, ' ') + "]");
  ASSERT_LT(bomb.size(), 16u * 1024);
  Ignore events;
  std::size_t lastRead = 0;
  EXPECT_EQ(walkBackup(bomb, 1 << 20, events, [&](std::size_t read, std::size_t) { lastRead = read; }), Walked::TooLarge);
  EXPECT_LT(lastRead, bomb.size());  // stopped before the end of the file
  EXPECT_EQ(walkBackup(bomb, 4 << 20, events), Walked::Whole);
}

TEST(BackupLimits, DeepNestingIsADamagedFile) {
  Ignore events;
  const std::size_t deep = kMaxBackupDepth + 1;
  EXPECT_EQ(walkBackup(gzipOf(std::string(deep, '[') + std::string(deep, ']')), 1 << 20, events), Walked::Damaged);
  EXPECT_EQ(walkBackup(gzipOf(std::string(50000, '[')), 1 << 20, events), Walked::Damaged);
  const std::string header = R"({"format":"velmora-desktop-backup","farm":)" + std::string(deep, '[') + std::string(deep, ']') + "}";
  try {
    readBackup(gzipOf(header));
    ADD_FAILURE() << "a deeply nested header was read";
  } catch (const BackupError& e) {
    EXPECT_STREQ(e.what(), kDamaged);
  }
  const std::size_t fine = kMaxBackupDepth;
  EXPECT_EQ(walkBackup(gzipOf(std::string(fine, '[') + std::string(fine, ']')), 1 << 20, events), Walked::Whole);
}

TEST(BackupLimits, ReadingReportsHowFarItHasGot) {
  const std::string bytes = gzipOf("[" + std::string(4 << 20, ' ') + "]");
  Ignore events;
  std::vector<std::size_t> seen;
  std::size_t total = 0;
  ASSERT_EQ(walkBackup(bytes, 8 << 20, events, [&](std::size_t read, std::size_t all) { seen.push_back(read); total = all; }),
            Walked::Whole);
  ASSERT_GT(seen.size(), 1u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(total, bytes.size());
  EXPECT_EQ(seen.back(), bytes.size());
}

}  // namespace
}  // namespace velmora::backup
