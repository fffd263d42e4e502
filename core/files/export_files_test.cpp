/*
 * Tests FileService::exportWrite against a real temporary folder: the given files land unchanged
 * in a new named folder under the exports folder, a repeated folder name gets a numbered variant,
 * the refusals tested leave no exports folder behind, and a write that fails partway removes the
 * folder it made. The fixture builds its service over test places and the POSIX disk, and one test
 * swaps in a disk that fails on one file name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files/file_error.h"
#include "core/files/file_service.h"
#include "core/files/posix_disk.h"
#include "core/files/test_places.h"
#include "core/testing/temp_farm.h"

namespace velmora::files {
namespace {

namespace fs = std::filesystem;
using testing::refusal;
using testing::TestPlaces;
using velmora::testing::TempDir;

// A disk that cannot write one named file.
class DiskFullAt : public PosixDisk {
 public:
  explicit DiskFullAt(std::string fileName) : fileName_(std::move(fileName)) {}
  bool writeNew(const std::string& path, std::string_view bytes, bool flush) override {
    // Only the last path component is compared, so the failure hits b.csv in whichever folder the
    // export picks.
    if (fs::path(path).filename() == fileName_)
      throw DiskError(DiskError::Kind::WriteFailed, "No space left on device");
    return PosixDisk::writeNew(path, bytes, flush);
  }

 private:
  std::string fileName_;
};

class ExportFiles : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are built in declaration order, so dir must come before places, and places and disk
  // before files.
  TestPlaces places{dir.path()};
  PosixDisk disk;
  FileService files{places, disk};
  std::string exports() const { return places.documents() + "/Velmora exports"; }
};

TEST_F(ExportFiles, WritesEachFileAsGivenIntoANewFolder) {
  const std::string folder =
      files.exportWrite("farm data", {{"animals.csv", "tag\nA1\n"}, {"README.txt", "Velmora 0.3.0"}});
  EXPECT_EQ(folder, exports() + "/farm data");
  std::ifstream in(folder + "/animals.csv");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "tag\nA1\n");
  // The first folder still exists, so the same name is numbered and this export gets farm data-2.
  EXPECT_EQ(files.exportWrite("farm data", {{"a.csv", "x"}}), exports() + "/farm data-2");
}

TEST_F(ExportFiles, RefusalsBeforeAnythingIsWritten) {
  std::vector<ExportFile> many;
  // Sixty-five files, one over the limit of 64.
  for (int i = 0; i < 65; ++i) many.push_back({"t" + std::to_string(i) + ".csv", "x"});
  EXPECT_EQ(refusal([&] { files.exportWrite("farm data", many); }), "Too many files (65; at most 64).");
  EXPECT_EQ(refusal([&] { files.exportWrite("farm data", {}); }), "There are no files to save.");
  EXPECT_EQ(refusal([&] {
              // The two names differ only in case, so the second counts as a duplicate.
              files.exportWrite("farm data", {{"Milk.csv", "a"}, {"milk.CSV", "b"}});
            }),
            "The file name \"milk.CSV\" is used twice.");
  EXPECT_EQ(refusal([&] {
              files.exportWrite("farm data", {{"a.csv", "a"}, {"farm.json", "b"}});
            }),
            "The file name \"farm.json\" must end in .csv or .txt.");
  EXPECT_EQ(refusal([&] {
              files.exportWrite("../farm", {{"a.csv", "a"}});
            }),
            "The folder name \"../farm\" has a character that is not allowed (only letters, digits, space, . _ -).");
  EXPECT_FALSE(fs::exists(exports()));
}

TEST_F(ExportFiles, AFileThatCannotBeWrittenTakesTheWholeFolderAway) {
  DiskFullAt full("b.csv");
  FileService files(places, full);
  const std::string refused = refusal([&] { files.exportWrite("farm data", {{"a.csv", "a"}, {"b.csv", "b"}}); });
  EXPECT_EQ(refused, "The file " + exports() + "/farm data/b.csv could not be written: No space left on device");
  EXPECT_FALSE(fs::exists(exports() + "/farm data"));
  EXPECT_TRUE(fs::exists(exports()));
}

}  // namespace
}  // namespace velmora::files
