/*
 * Checks that a backup made from one data folder lands under the documents folder set through
 * XDG_DOCUMENTS_DIR and restores into an empty folder, while restoring over a folder that already
 * holds a farm fails with the person's message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/testing/temp_farm.h"
#include "host/backup_cli.h"

namespace velmora::host {
namespace {

using velmora::testing::TempDir;
using velmora::testing::TestCore;

TEST(BackupCommands, BackupThenRestoreIntoANewDataFolderOnly) {
  TempDir farm, docs, fresh;
  setenv("XDG_DOCUMENTS_DIR", docs.path().c_str(), 1);
  {
    // The scope closes this core before the command opens its own Core on the same folder.
    TestCore core(farm.path().string());
    ASSERT_EQ(core.createFarm().status, 200);
  }
  std::ostringstream out, err;
  ASSERT_EQ(runBackupCommand(farm.path().string(), out, err), 0) << err.str();
  // Drops the newline the command prints after the path.
  const std::string path = out.str().substr(0, out.str().size() - 1);
  EXPECT_EQ(std::filesystem::path(path).parent_path(), docs.path() / "Velmora backups");
  EXPECT_TRUE(std::filesystem::exists(path));

  std::ostringstream out2, err2;
  EXPECT_EQ(runRestoreCommand(path, fresh.path().string(), out2, err2), 0) << err2.str();
  EXPECT_NE(out2.str().find("Green Acres"), std::string::npos);

  std::ostringstream out3, err3;
  EXPECT_EQ(runRestoreCommand(path, farm.path().string(), out3, err3), 1);
  EXPECT_EQ(err3.str(), "This computer already has a farm. A backup is restored only on a new install.\n");
}

}  // namespace
}  // namespace velmora::host
