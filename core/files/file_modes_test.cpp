// A farm's data on disk is readable by its owner alone: the database and
// its companions, the backups, reports and exports folders and their files.
// A data folder that was given is used as it is.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/files/owner_folders.h"
#include "core/files/posix_disk.h"
#include "core/testing/temp_farm.h"

namespace velmora::files {
namespace {

using velmora::testing::TempDir;
using velmora::testing::TestCore;

unsigned modeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0xFFFF;
  return st.st_mode & 07777;
}

TEST(FileModes, BackupsAndTheirFolderAreTheOwnersAlone) {
  TempDir docs;
  setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  TestCore t;
  ASSERT_EQ(t.createFarm().status, 200);
  auto made = t.call("POST", "/api/app/backups");
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const std::string folder = (docs.path() / "Velmora backups").string();
  EXPECT_EQ(modeOf(folder), 0700u);
  const std::string file = folder + "/" + made.body["name"].get<std::string>();
  EXPECT_EQ(modeOf(file), 0600u);
}

TEST(FileModes, FilesAndFoldersTheDiskMakes) {
  TempDir root;
  PosixDisk disk;
  const std::string reports = (root.path() / "Documents" / "Velmora reports").string();
  disk.makeFolders(reports);
  EXPECT_EQ(modeOf(reports), 0700u);
  ASSERT_TRUE(disk.writeNew(reports + "/herd.csv", "tag\n", false));
  ASSERT_TRUE(disk.writeNew(reports + "/herd-2.csv", "tag\n", true));
  EXPECT_EQ(modeOf(reports + "/herd.csv"), 0600u);
  EXPECT_EQ(modeOf(reports + "/herd-2.csv"), 0600u);
  const std::string exportFolder = reports + "/export-1";
  ASSERT_TRUE(disk.makeFolderIfAbsent(exportFolder));
  EXPECT_EQ(modeOf(exportFolder), 0700u);
  // A folder that is there already keeps its mode.
  const std::string shared = (root.path() / "shared").string();
  std::filesystem::create_directory(shared);
  ::chmod(shared.c_str(), 0755);
  disk.makeFolders(shared);
  EXPECT_EQ(modeOf(shared), 0755u);
}

TEST(FileModes, TheDatabaseAndItsLogAreTheOwnersAlone) {
  TempDir root;
  const std::string data = (root.path() / "farm").string();
  {
    TestCore t(data);
    ASSERT_EQ(t.createFarm().status, 200);
    EXPECT_EQ(modeOf(data), 0700u);
    for (const char* name : {"/velmora.db", "/velmora.db-wal", "/velmora.db-shm"}) EXPECT_EQ(modeOf(data + name), 0600u) << name;
  }
  // A file an older build left open to others is narrowed when opened.
  ::chmod((data + "/velmora.db").c_str(), 0644);
  TestCore again(data);
  EXPECT_EQ(modeOf(data + "/velmora.db"), 0600u);
}

TEST(FileModes, AGivenDataFolderIsUsedAsItIs) {
  TempDir root;
  const std::string shared = (root.path() / "shared").string();
  std::filesystem::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  {
    TestCore t(shared);
    EXPECT_EQ(t.call("GET", "/api/app/status").body["phase"], "setup");
  }
  EXPECT_EQ(modeOf(shared), 01777u);
  // Also when the folder cannot hold a database at all.
  const std::string blocked = (root.path() / "blocked").string();
  std::filesystem::create_directory(blocked);
  std::filesystem::create_directory(blocked + "/velmora.db");
  ASSERT_EQ(::chmod(blocked.c_str(), 0755), 0);
  {
    TestCore t(blocked);
    EXPECT_EQ(t.call("GET", "/api/app/status").body["phase"], "error");
  }
  EXPECT_EQ(modeOf(blocked), 0755u);
}

// Whatever the umask, folders made on the way to the data folder or the
// backups folder are the owner's alone; those already there keep their mode.
TEST(FileModes, FoldersMadeAboveAreTheOwnersAloneWhateverTheUmask) {
  TempDir root;
  const mode_t before = ::umask(0);
  const std::string kept = (root.path() / "kept").string();
  std::filesystem::create_directory(kept);
  ::chmod(kept.c_str(), 0755);
  const std::string data = kept + "/home/share/farm";
  {
    TestCore t(data);
    ASSERT_EQ(t.createFarm().status, 200);
  }
  PosixDisk disk;
  const std::string backups = kept + "/Documents/old/Velmora backups";
  disk.makeFolders(backups);
  ::umask(0277);  // narrower than the owner needs: still 0700
  const std::string narrow = kept + "/narrow/farm";
  makeOwnerFolders(narrow);
  ::umask(before);
  for (const std::string& made : {kept + "/home", kept + "/home/share", data, kept + "/Documents", kept + "/Documents/old",
                                  backups, kept + "/narrow", narrow})
    EXPECT_EQ(modeOf(made), 0700u) << made;
  EXPECT_EQ(modeOf(kept), 0755u);
}

}  // namespace
}  // namespace velmora::files
