/*
 * Drives Commands through a fake platform that records opened links and keeps documents and drives
 * under a temporary folder, checking app_info's values, refusal of unknown names, the limits on
 * open_url, a backup written as a JSON byte list and read back as raw bytes, and the messages for
 * malformed arguments.
 */
#include "host/commands.h"

#include <gtest/gtest.h>

#include "core/files/test_places.h"
#include "core/testing/temp_farm.h"

namespace velmora::host {
namespace {

// openLink only records the URL and reports success, so tests can see exactly which links got
// through.
class FakePlatform final : public Platform {
 public:
  explicit FakePlatform(const std::filesystem::path& root) : places(root) {}
  std::optional<std::string> documentsFolder(std::string& why) override { return places.documentsFolder(why); }
  std::vector<files::Drive> removableDrives() override { return places.removableDrives(); }
  std::optional<std::string> openLink(const std::string& url) override {
    opened.push_back(url);
    return std::nullopt;
  }
  files::testing::TestPlaces places;
  std::vector<std::string> opened;
};

// Members are built in declaration order, dir, platform, files, then commands, since each takes
// the one before it.
class CommandsTest : public ::testing::Test {
 protected:
  velmora::testing::TempDir dir;
  FakePlatform platform{dir.path()};
  files::FileService files{platform};
  Commands commands{describeApp().identity, platform, files};
  CommandAnswer run(const std::string& name, json args = json::object()) {
    CommandCall call;
    call.name = name;
    call.args = std::move(args);
    return commands.run(call);
  }
};

TEST_F(CommandsTest, AppInfoGivesTheRealPlatformWords) {
  auto a = run("app_info");
  ASSERT_FALSE(a.error) << *a.error;
  // The expected os and arch words hold only on a Linux x86_64 build.
  EXPECT_EQ(a.value,
            (json{{"version", "0.3.0"}, {"identifier", "app.velmora.desktop"}, {"os", "linux"}, {"arch", "x86_64"}}));
}

TEST_F(CommandsTest, UnknownNamesAreRefused) {
  EXPECT_FALSE(commandRunsOn("shell_exec"));
  EXPECT_EQ(run("shell_exec", {{"cmd", "rm -rf ~"}}).error, "There is no command named \"shell_exec\".");
}

TEST_F(CommandsTest, OpenUrlOpensOnlyShareLinksAndNeverAChosenProgram) {
  EXPECT_EQ(run("open_url", {{"url", "https://example.com/"}}).error, "Only WhatsApp share links can be opened.");
  EXPECT_EQ(run("open_url", {{"url", "https://wa.me/?text=hi"}, {"with", "/bin/sh"}}).error,
            "Links can only be opened in the system's browser.");
  // Neither refused call reached the platform.
  EXPECT_TRUE(platform.opened.empty());
  EXPECT_FALSE(run("open_url", {{"url", "https://wa.me/?text=hi"}}).error);
  EXPECT_EQ(platform.opened, std::vector<std::string>{"https://wa.me/?text=hi"});
}

TEST_F(CommandsTest, BackupRoundTripThroughJsonBytes) {
  auto written =
      run("backup_write", {{"name", "velmora-backup-2025-12-13-0930.json.gz"}, {"bytes", {31, 139, 0, 255}}});
  ASSERT_FALSE(written.error) << *written.error;
  // backup_write answers the full path of the file it wrote.
  EXPECT_EQ(written.value, platform.places.documents() + "/Velmora backups/velmora-backup-2025-12-13-0930.json.gz");
  EXPECT_EQ(run("backup_list").value,
            (json::array({{{"name", "velmora-backup-2025-12-13-0930.json.gz"}, {"size", 4}}})));
  // backup_read answers through bytes, not value.
  EXPECT_EQ(run("backup_read", {{"name", "velmora-backup-2025-12-13-0930.json.gz"}}).bytes,
            std::string("\x1f\x8b\x00\xff", 4));
}

TEST_F(CommandsTest, MalformedArgumentsAreTheCommandsOwnFailure) {
  const std::string name = "velmora-backup-2025-12-13-0930.json.gz";
  EXPECT_EQ(run("backup_write", {{"name", name}, {"bytes", {1, 256}}}).error,
            "The backup task failed: bytes must be a list of numbers 0 to 255");
  EXPECT_EQ(run("backup_write", {{"name", name}, {"bytes", "AAAA"}}).error,
            "The backup task failed: bytes must be a list of numbers 0 to 255");
  EXPECT_EQ(run("report_write", {{"name", 7}, {"bytes", {1}}}).error,
            "The report could not be saved: name must be text");
  // The files element lacks content, so the second text read refuses it.
  EXPECT_EQ(run("export_write", {{"folderName", "farm"}, {"files", {{{"name", "a.csv"}}}}}).error,
            "The export failed: content must be text");
  // None of the refused backup writes left a file behind.
  EXPECT_EQ(run("backup_list").value, json::array());
}

}  // namespace
}  // namespace velmora::host
