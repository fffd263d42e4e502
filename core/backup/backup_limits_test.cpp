// A backup file from outside is bounded: in how far its text unpacks and in
// how deep it nests. Reading it tells how far it has got.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>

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

// A gzip file of `head`, then `mib` MiB of `fill`, then `tail`, built in
// moments: one MiB is compressed once after a full flush (so it refers to
// nothing before it) and its bytes are repeated. 1 GiB of one letter packs
// into about 1 MB.
std::string bombOf(const std::string& head, std::size_t mib, char fill, const std::string& tail) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  auto pack = [&z](const std::string& text, int flush) {
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  const std::string block(1 << 20, fill);
  const std::string packedHead = pack(head, Z_FULL_FLUSH);
  const std::string packedBlock = pack(block, Z_FULL_FLUSH);
  const std::string packedTail = pack(tail, Z_FINISH);
  deflateEnd(&z);

  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size()));
  const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size()));
  for (std::size_t i = 0; i < mib; ++i) crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block.size()));
  crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size())),
                      static_cast<z_off_t>(tail.size()));
  const std::uint64_t size = head.size() + mib * block.size() + tail.size();

  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  out += packedHead;
  for (std::size_t i = 0; i < mib; ++i) out += packedBlock;
  out += packedTail;
  for (std::uint64_t v : {std::uint64_t{crc}, size})
    for (int b = 0; b < 4; ++b) out += static_cast<char>((v >> (8 * b)) & 0xff);
  return out;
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

TEST(BackupLimits, TheBombMakerMakesWholeGzip) {
  const std::string small = bombOf("[\"", 3, 'a', "\"]");
  EXPECT_EQ(gunzip(small, 8 << 20), "[\"" + std::string(3 << 20, 'a') + "\"]");
}

// The resident memory this process has now, in KiB.
long residentKib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(BackupLimits, OneLongTextOfAGibibyteIsRefusedWithFlatMemory) {
  // As uploaded to the preview: a backup's start, then one text that
  // unpacks to 1 GiB, from a file of about 1 MB.
  const std::string bomb = bombOf(R"({"format":"velmora-desktop-backup","version":1,"made_at":")", 1024, 'a', "\"}");
  ASSERT_LT(bomb.size(), 2u << 20);

  // The work stops where the text passes its limit, not at its end.
  Ignore events;
  std::size_t inflated = 0;
  EXPECT_EQ(walkBackup(bomb, 64 << 20, events, {}, &inflated), Walked::TooLarge);
  EXPECT_GT(inflated, std::size_t{64} << 20);
  EXPECT_LE(inflated, (std::size_t{64} << 20) + (64 << 10));
  // One long number alone: cut, it would still read as a number.
  EXPECT_EQ(walkBackup(bombOf("", 96, '1', ""), 64 << 20, events), Walked::TooLarge);
  EXPECT_EQ(walkBackup(bombOf("", 16, '1', ""), 64 << 20, events), Walked::Damaged);

  // The whole check, in a child process whose peak memory the kernel keeps.
  const long before = residentKib();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      readBackup(bomb);
    } catch (const BackupError& e) {
      _exit(std::string(e.what()) == kTooLarge ? 0 : 2);
    } catch (...) {
    }
    _exit(3);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "refused with the size message";
  EXPECT_LT(usage.ru_maxrss - before, 100 * 1024) << "peak KiB above the parent's " << before;
}

TEST(BackupLimits, APieceNoFarmHoldsEndsTheWalkAsDamaged) {
  // Each text is small enough in all; one piece of it is not.
  const std::size_t longer = kMaxValueBytes + 1;
  const std::string many = [] {
    std::string s = "1";
    for (std::size_t i = 0; i < kMaxPieceValues; ++i) s += ",1";
    return s;
  }();
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"one long text alone", "\"" + std::string(longer, 'x') + "\""},
      {"one long text with escapes", "[\"" + std::string(longer, '\\') + "\\\"]"},
      {"one long number", "[" + std::string(longer, '1') + "]"},
      {"one long word", "[" + std::string(longer, 't') + "]"},
      {"a long header member", R"({"farm":")" + std::string(longer, 'x') + "\"}"},
      {"a header member of many values", R"({"farm":[)" + many + "]}"},
      {"a column list of many values", R"({"tables":{"animals":{"columns":[)" + many + "]}}}"},
      {"a record of many values", R"({"tables":{"animals":{"rows":[[)" + many + "]]}}}"},
      {"a record of long texts",
       R"({"tables":{"animals":{"rows":[[")" + std::string(kMaxValueBytes - 1, 'x') + "\",\"" +
           std::string(kMaxValueBytes - 1, 'x') + "\",\"" + std::string(4, 'x') + "\"]]}}}"},
  };
  for (const auto& c : cases) {
    Ignore events;
    std::size_t inflated = 0;
    EXPECT_EQ(walkBackup(gzipOf(c.text), 64 << 20, events, {}, &inflated), Walked::Damaged) << c.what;
    EXPECT_EQ(inflated, c.text.size()) << c.what << ": the rest is counted to the end";
  }
  // Just within the bounds, the same shapes read.
  for (const std::string& fine : {"\"" + std::string(kMaxValueBytes, 'x') + "\"",
                                  std::string(R"({"tables":{"animals":{"rows":[[1)") + many.substr(2) + "]]}}}"}) {
    Ignore events;
    EXPECT_EQ(walkBackup(gzipOf(fine), 64 << 20, events), Walked::Whole);
  }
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
