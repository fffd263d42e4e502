/*
 * Tests FileService's backup operations against a real temporary folder through PosixDisk.
 * TestPlaces supplies the Documents folder and the list of removable drives. The fixture builds a
 * fresh folder, places, disk and service for each test, and stick() makes a folder and registers
 * it as the only drive. ZeroBytes maps a large zero-filled region that costs memory only when
 * touched, so size limits can be tested. StickThatChangesBytes alters reads under the stick's path
 * to force a failed read-back.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <filesystem>
#include <fstream>

#include "core/files/file_error.h"
#include "core/files/file_service.h"
#include "core/files/limits.h"
#include "core/files/posix_disk.h"
#include "core/files/test_places.h"
#include "core/testing/temp_farm.h"

namespace velmora::files {
namespace {

namespace fs = std::filesystem;
using testing::refusal;
using testing::TestPlaces;
using velmora::testing::TempDir;

const std::string kName = "velmora-backup-2025-12-13-0930.json.gz";

// Zero bytes of any length that cost no memory until touched; the size
// checks must refuse them before reading.
class ZeroBytes {
 public:
  explicit ZeroBytes(std::size_t size) : size_(size) {
    // A private anonymous read-only mapping with no swap reserved: its pages read as zeros, so a
    // length just over a limit costs little unless it is read.
    data_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  }
  ~ZeroBytes() { ::munmap(data_, size_); }
  std::string_view view() const { return {static_cast<const char*>(data_), size_}; }

 private:
  std::size_t size_;
  void* data_;
};

// A stick that hands back other bytes than were written to it.
class StickThatChangesBytes : public PosixDisk {
 public:
  explicit StickThatChangesBytes(std::string stickRoot) : stick_(std::move(stickRoot)) {}
  std::string read(const std::string& path, std::size_t maxBytes) override {
    std::string bytes = PosixDisk::read(path, maxBytes);
    // Only paths under the stick root are changed, so the local backup reads back intact while the
    // copy's first byte differs.
    if (path.rfind(stick_, 0) == 0 && !bytes.empty()) bytes[0] ^= 0x01;
    return bytes;
  }

 private:
  std::string stick_;
};

class BackupFiles : public ::testing::Test {
 protected:
  TempDir dir;
  TestPlaces places{dir.path()};
  PosixDisk disk;
  FileService files{places, disk};
  // The backups folder the service is expected to use under Documents.
  std::string backups() const { return places.documents() + "/Velmora backups"; }
  std::string stick() {
    fs::create_directories(dir.file("media/STICK"));
    places.setDrives({{dir.file("media/STICK"), "Drive STICK"}});
    return dir.file("media/STICK");
  }
};

TEST_F(BackupFiles, ListingBeforeAnyBackupIsEmpty) { EXPECT_TRUE(files.backupList().empty()); }

TEST_F(BackupFiles, ListsOnlyFilesNamedLikeBackupsInNameOrder) {
  files.backupWrite("velmora-backup-2025-12-14-0930.json.gz", "later");
  files.backupWrite(kName, "first");
  // The second write of kName gets the -2 name instead of overwriting; its 7 bytes identify it in
  // the list.
  files.backupWrite(kName, "second!");
  // A non-backup file, a folder with a backup name and a link with a backup name must all be left
  // out, leaving 3 entries.
  std::ofstream(backups() + "/notes.txt") << "not a backup";
  fs::create_directory(backups() + "/velmora-backup-2025-12-01-0000.json.gz");
  fs::create_symlink(backups() + "/" + kName, backups() + "/velmora-backup-2025-12-02-0000.json.gz");
  auto list = files.backupList();
  ASSERT_EQ(list.size(), 3u);
  // Byte order: "-" sorts before ".", so a numbered variant comes first.
  EXPECT_EQ(list[0].name, "velmora-backup-2025-12-13-0930-2.json.gz");
  EXPECT_EQ(list[0].size, 7u);
  EXPECT_EQ(list[1].name, kName);
  EXPECT_EQ(list[1].size, 5u);
  EXPECT_EQ(list[2].name, "velmora-backup-2025-12-14-0930.json.gz");
}

TEST_F(BackupFiles, WriteReadDelete) {
  // Binary bytes, including a zero byte, must come back unchanged.
  const std::string path = files.backupWrite(kName, std::string("\x00\xff\x1f", 3));
  EXPECT_EQ(path, backups() + "/" + kName);
  EXPECT_EQ(files.backupRead(kName), std::string("\x00\xff\x1f", 3));
  files.backupDelete(kName);
  // After the delete, read and delete each report the missing file with their own message prefix.
  EXPECT_EQ(refusal([&] { files.backupRead(kName); }).rfind("The backup " + kName + " could not be found: ", 0), 0u);
  EXPECT_EQ(refusal([&] { files.backupDelete(kName); }).rfind("The backup " + kName + " could not be deleted: ", 0),
            0u);
}

TEST_F(BackupFiles, SizeLimits) {
  ZeroBytes tooLarge(kMaxBackupBytes + 1);
  EXPECT_EQ(refusal([&] { files.backupWrite(kName, ""); }), "The backup is empty.");
  EXPECT_EQ(refusal([&] { files.backupWrite(kName, tooLarge.view()); }), "The backup is too large to save.");
  // A refused write must leave no file behind.
  EXPECT_FALSE(fs::exists(backups() + "/" + kName));

  // A sparse file just over the limit is refused without being read.
  fs::create_directories(backups());
  { std::ofstream(backups() + "/" + kName) << ""; }
  // resize_file makes a sparse file; the read must be refused on the size limit before the file is
  // loaded.
  fs::resize_file(backups() + "/" + kName, kMaxBackupBytes + 1);
  EXPECT_EQ(refusal([&] { files.backupRead(kName); }), "The backup is too large to read.");

  // Reports have their own size limit and messages.
  ZeroBytes report(kMaxReportBytes + 1);
  EXPECT_EQ(refusal([&] { files.reportWrite("milk.csv", report.view()); }),
            "The file \"milk.csv\" is too large to save.");
  EXPECT_EQ(refusal([&] { files.reportWrite("milk.csv", ""); }), "The file is empty.");
}

TEST_F(BackupFiles, BadNamesAreRefusedBeforeAnyPathIsMade) {
  // A path-like name is refused on its characters, and the Documents folder is never made, so the
  // check runs before any path is built.
  EXPECT_EQ(refusal([&] { files.backupRead("../../.ssh/id_rsa"); }),
            "The backup name \"../../.ssh/id_rsa\" has a character that is not allowed (only letters, digits, space, . "
            "_ -).");
  EXPECT_EQ(refusal([&] { files.backupDelete("notes.txt"); }), "\"notes.txt\" is not the name of a Velmora backup.");
  EXPECT_FALSE(fs::exists(places.documents()));
}

TEST_F(BackupFiles, WithoutADocumentsFolderNothingIsWritten) {
  // With no Documents folder known, the write is refused with the place lookup's message.
  places.forgetDocuments();
  EXPECT_EQ(refusal([&] { files.backupWrite(kName, "x"); }),
            "The Documents folder could not be found: no home folder is known");
}

TEST_F(BackupFiles, CopyingTwiceWritesOnce) {
  const std::string drive = stick();
  files.backupWrite(kName, "the farm");
  const std::string copy = files.backupCopy(kName, drive);
  EXPECT_EQ(copy, drive + "/Velmora backups/" + kName);
  // The second copy finds identical bytes on the stick and returns the same path, and the folder
  // ends up holding one file.
  EXPECT_EQ(files.backupCopy(kName, drive), copy);
  EXPECT_EQ(std::distance(fs::directory_iterator(drive + "/Velmora backups"), fs::directory_iterator()), 1);
}

TEST_F(BackupFiles, CopyKeepsADifferentFileOfTheSameNameOnTheStick) {
  const std::string drive = stick();
  fs::create_directories(drive + "/Velmora backups");
  std::ofstream(drive + "/Velmora backups/" + kName) << "another farm";
  files.backupWrite(kName, "this farm");
  // Different bytes under the same name are kept, and the copy takes the -2 name.
  EXPECT_EQ(files.backupCopy(kName, drive), drive + "/Velmora backups/velmora-backup-2025-12-13-0930-2.json.gz");
}

TEST_F(BackupFiles, CopyThatReadsBackDifferentlyIsRemoved) {
  const std::string drive = stick();
  StickThatChangesBytes faulty(drive);
  // A service over the faulty disk, shadowing the fixture's service.
  FileService files(places, faulty);
  files.backupWrite(kName, "the farm");
  EXPECT_EQ(refusal([&] { files.backupCopy(kName, drive); }),
            "The copy on " + drive + " did not read back the same; it was removed. Try another USB stick.");
  // The failed copy is gone from the stick while the local backup stays.
  EXPECT_FALSE(fs::exists(drive + "/Velmora backups/" + kName));
  EXPECT_TRUE(fs::exists(backups() + "/" + kName));
}

TEST_F(BackupFiles, CopyOnlyToADriveThatIsStillThere) {
  const std::string drive = stick();
  files.backupWrite(kName, "the farm");
  // The stick is gone from the drive list, so the copy is refused; "/" is refused too because it
  // is not in the list.
  places.setDrives({});
  EXPECT_EQ(refusal([&] { files.backupCopy(kName, drive); }),
            "That drive is not one a backup can be copied to. Put the USB stick in and choose it again.");
  EXPECT_EQ(refusal([&] { files.backupCopy(kName, "/"); }),
            "That drive is not one a backup can be copied to. Put the USB stick in and choose it again.");
  // No backups folder was made on the drive, so the drive check runs before any write.
  EXPECT_FALSE(fs::exists(drive + "/Velmora backups"));
}

}  // namespace
}  // namespace velmora::files
