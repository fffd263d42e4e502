/*
 * Exercises writeNumbered on a real temporary folder through the POSIX disk. It covers the
 * numbering of backups and reports, the limit of 99 names, sixteen threads writing one name at
 * once, and the message when the folder cannot be made. The contents helper reads a file back
 * whole, so each test can check that no earlier file was replaced.
 */
#include "core/files/numbered_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "core/files/file_error.h"
#include "core/files/posix_disk.h"
#include "core/testing/temp_farm.h"

namespace velmora::files {
namespace {

namespace fs = std::filesystem;
using velmora::testing::TempDir;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

TEST(NumberedWrite, NeverReplacesAFileAndNeverNumbersTwice) {
  TempDir dir;
  // The deep path does not exist yet, so the first write also makes its folders.
  const std::string folder = dir.file("deep/Velmora backups");
  const std::string name = "velmora-backup-2025-12-13-0930.json.gz";
  PosixDisk disk;
  EXPECT_EQ(fileName(writeNumbered(disk, folder, name, "one", NumberedKind::Backup)), name);
  EXPECT_EQ(fileName(writeNumbered(disk, folder, name, "two", NumberedKind::Backup)),
            "velmora-backup-2025-12-13-0930-2.json.gz");
  EXPECT_EQ(fileName(writeNumbered(disk, folder, name, "three", NumberedKind::Backup)),
            "velmora-backup-2025-12-13-0930-3.json.gz");
  // Three names are taken. Starting from the -2 name, the attempts give -2, -2 and -3, all taken,
  // before -4 is free.
  EXPECT_EQ(
      fileName(writeNumbered(disk, folder, "velmora-backup-2025-12-13-0930-2.json.gz", "four", NumberedKind::Backup)),
      "velmora-backup-2025-12-13-0930-4.json.gz");
  EXPECT_EQ(contents(folder + "/" + name), "one");
  EXPECT_EQ(contents(folder + "/velmora-backup-2025-12-13-0930-2.json.gz"), "two");
}

TEST(NumberedWrite, ReportsGetTheNumberBeforeTheLastDot) {
  TempDir dir;
  PosixDisk disk;
  writeNumbered(disk, dir.path().string(), "milk.csv", "a", NumberedKind::Report);
  EXPECT_EQ(fileName(writeNumbered(disk, dir.path().string(), "milk.csv", "b", NumberedKind::Report)), "milk-2.csv");
}

TEST(NumberedWrite, RefusesWhenAllNinetyNineNamesAreTaken) {
  TempDir dir;
  PosixDisk disk;
  // These 99 writes take milk.csv and milk-2.csv through milk-99.csv.
  for (int i = 0; i < 99; ++i) writeNumbered(disk, dir.path().string(), "milk.csv", "x", NumberedKind::Report);
  try {
    writeNumbered(disk, dir.path().string(), "milk.csv", "x", NumberedKind::Report);
    FAIL() << "the hundredth write was not refused";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "There are already 99 reports with the name \"milk.csv\".");
  }
  EXPECT_TRUE(fs::exists(dir.file("milk-99.csv")));
  EXPECT_FALSE(fs::exists(dir.file("milk-100.csv")));
}

TEST(NumberedWrite, WritersOfOneNameAtOnceNeverShareAFile) {
  TempDir dir;
  PosixDisk disk;
  const std::string name = "velmora-backup-2025-12-13-0930.json.gz";
  constexpr int kWriters = 16;
  std::vector<std::string> paths(kWriters);
  std::vector<std::thread> threads;
  for (int i = 0; i < kWriters; ++i)
    threads.emplace_back([&, i] {
      paths[i] = writeNumbered(disk, dir.path().string(), name, "writer " + std::to_string(i), NumberedKind::Backup);
    });
  for (auto& t : threads) t.join();
  // A set of distinct paths as large as the writer count shows that no two writers got the same
  // file.
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), std::size_t{kWriters});
  // Each file holds its own writer's text, so no writer overwrote another.
  for (int i = 0; i < kWriters; ++i) EXPECT_EQ(contents(paths[i]), "writer " + std::to_string(i));
}

TEST(NumberedWrite, SaysWhichFolderCouldNotBeMade) {
  TempDir dir;
  PosixDisk disk;
  // A plain file where the folder should be makes makeFolders fail.
  std::ofstream(dir.file("taken")) << "a file where the folder should go";
  try {
    writeNumbered(disk, dir.file("taken"), "milk.csv", "x", NumberedKind::Report);
    FAIL() << "writing under a file was not refused";
  } catch (const FileError& e) {
    // rfind at position 0 checks only the start of the message, because the disk's reason that
    // follows may vary.
    EXPECT_EQ(std::string(e.what()).rfind("The folder " + dir.file("taken") + " could not be made: ", 0), 0u)
        << e.what();
  }
}

}  // namespace
}  // namespace velmora::files
