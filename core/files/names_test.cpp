/*
 * Table tests of the name rules and of numbered names. Each case pairs a name with the exact
 * refusal text expected, or with none when the name passes, so a change to any message or to the
 * order of the checks shows up here. The general rules run with the word file, apart from one test
 * that checks other words reach the message.
 */
#include "core/files/names.h"

#include <gtest/gtest.h>

namespace velmora::files {
namespace {

struct NameCase {
  std::string name;
  // None means the name passes every rule of the check under test.
  std::optional<std::string> problem;
};

TEST(GeneralNameRules, AcceptOnlyNamesThatStayInTheirFolder) {
  // Exactly 100 characters passes and 101 fails. Separators, drive letters, control bytes and
  // non-ASCII bytes all fail the character rule, and a dot or a space fails at either edge.
  const std::vector<NameCase> cases = {
      {"milk.csv", std::nullopt},
      {"Herd list_2025-12 v2.csv", std::nullopt},
      {std::string(100, 'a'), std::nullopt},
      {"", "The file name is empty."},
      {std::string(101, 'a'), "The file name is longer than 100 characters."},
      // 101 characters of two bytes each: counted as characters, not bytes.
      {[] {
         // Built as 101 two-byte characters, 202 bytes in all: the count is 101, so the length
         // rule refuses the name before the character rule sees its bytes.
         std::string s;
         for (int i = 0; i < 101; ++i) s += "\xC3\xA9";
         return s;
       }(),
       "The file name is longer than 100 characters."},
      {"../milk.csv",
       "The file name \"../milk.csv\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {"a/b.csv",
       "The file name \"a/b.csv\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {"a\\b.csv",
       "The file name \"a\\b.csv\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {"/etc/passwd",
       "The file name \"/etc/passwd\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {"C:milk.csv",
       "The file name \"C:milk.csv\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {"milk\n.csv",
       "The file name \"milk\n.csv\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {std::string("milk\0.csv", 9),
       "The file name \"" + std::string("milk\0.csv", 9) +
           "\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {"caf\xC3\xA9.csv",
       "The file name \"caf\xC3\xA9.csv\" has a character that is not allowed (only letters, digits, space, . _ -)."},
      {"milk..csv", "The file name \"milk..csv\" is not allowed."},
      {"..", "The file name \"..\" is not allowed."},
      {".", "The file name \".\" must not start or end with a dot or a space."},
      {".hidden.csv", "The file name \".hidden.csv\" must not start or end with a dot or a space."},
      {"milk.csv ", "The file name \"milk.csv \" must not start or end with a dot or a space."},
      {" milk.csv", "The file name \" milk.csv\" must not start or end with a dot or a space."},
      {"con.csv", "The file name \"con.csv\" is a reserved name."},
      {"Nul .txt", "The file name \"Nul .txt\" is a reserved name."},
      {"COM1", "The file name \"COM1\" is a reserved name."},
      {"lpt9.csv", "The file name \"lpt9.csv\" is a reserved name."},
      {"COM0.csv", std::nullopt},
      {"console.csv", std::nullopt},
  };
  // Streaming the name lets a failing case say which entry it was.
  for (const auto& c : cases) EXPECT_EQ(generalNameProblem(c.name, "file"), c.problem) << "name: " << c.name;
}

TEST(GeneralNameRules, NameTheWordTheyAreGiven) {
  // An empty name is refused before anything else, with the given word in place of file.
  EXPECT_EQ(generalNameProblem("", "folder"), "The folder name is empty.");
  EXPECT_EQ(generalNameProblem("a..b", "backup"), "The backup name \"a..b\" is not allowed.");
}

TEST(BackupNameRules, AcceptTheStampAndNumbersTwoToNinetyNine) {
  // The stamp is checked only for digits and widths. The number must be 2 to 99 with no leading
  // zero, and a name that breaks a general rule gets the general message with the word backup.
  const std::vector<NameCase> cases = {
      {"velmora-backup-2025-12-13-0930.json.gz", std::nullopt},
      {"velmora-backup-2025-12-13-0930-2.json.gz", std::nullopt},
      {"velmora-backup-2025-12-13-0930-99.json.gz", std::nullopt},
      // Only digits are checked, not the date.
      {"velmora-backup-9999-99-99-9999.json.gz", std::nullopt},
      {"velmora-backup-2025-12-13-0930-1.json.gz",
       "\"velmora-backup-2025-12-13-0930-1.json.gz\" is not the name of a Velmora backup."},
      {"velmora-backup-2025-12-13-0930-07.json.gz",
       "\"velmora-backup-2025-12-13-0930-07.json.gz\" is not the name of a Velmora backup."},
      {"velmora-backup-2025-12-13-0930-100.json.gz",
       "\"velmora-backup-2025-12-13-0930-100.json.gz\" is not the name of a Velmora backup."},
      {"velmora-backup-2025-12-13-930.json.gz",
       "\"velmora-backup-2025-12-13-930.json.gz\" is not the name of a Velmora backup."},
      {"velmora-backup-2025-12-1a-0930.json.gz",
       "\"velmora-backup-2025-12-1a-0930.json.gz\" is not the name of a Velmora backup."},
      {"velmora-backup-2025-12-13-0930.json",
       "\"velmora-backup-2025-12-13-0930.json\" is not the name of a Velmora backup."},
      {"velmora-backup-2025-12-13.json.gz",
       "\"velmora-backup-2025-12-13.json.gz\" is not the name of a Velmora backup."},
      {"notes.txt", "\"notes.txt\" is not the name of a Velmora backup."},
      // The general rules come first.
      {"CON.json.gz", "The backup name \"CON.json.gz\" is a reserved name."},
      {"velmora-backup-2025-12-13-0930..json.gz",
       "The backup name \"velmora-backup-2025-12-13-0930..json.gz\" is not allowed."},
      {" velmora-backup-2025-12-13-0930.json.gz",
       "The backup name \" velmora-backup-2025-12-13-0930.json.gz\" must not start or end with a dot or a space."},
  };
  // backupNameProblem takes no word; it always uses backup.
  for (const auto& c : cases) EXPECT_EQ(backupNameProblem(c.name), c.problem) << "name: " << c.name;
}

TEST(ReportNameRules, EndingsInAnyCaseWithSomethingBefore) {
  // ..csv is refused by the .. rule before the ending is looked at.
  const std::vector<NameCase> cases = {
      {"milk.csv", std::nullopt},
      {"milk.CSV", std::nullopt},
      {"Herd.xlsx", std::nullopt},
      {"all.zip", std::nullopt},
      {"milk.xls", "The file name \"milk.xls\" must end in .xlsx, .csv or .zip."},
      {"milk", "The file name \"milk\" must end in .xlsx, .csv or .zip."},
      {"..csv", "The file name \"..csv\" is not allowed."},
  };
  for (const auto& c : cases) EXPECT_EQ(reportNameProblem(c.name), c.problem) << "name: " << c.name;
}

TEST(ExportFileNameRules, OnlyCsvAndText) {
  EXPECT_EQ(exportFileNameProblem("animals.csv"), std::nullopt);
  // Upper-case endings pass because hasEnding compares in lower case.
  EXPECT_EQ(exportFileNameProblem("README.TXT"), std::nullopt);
  // A .json file fails only the ending rule, so its message names the two allowed endings.
  EXPECT_EQ(exportFileNameProblem("farm.json"), "The file name \"farm.json\" must end in .csv or .txt.");
}

TEST(NumberedNames, ReplaceABackupNumberInsteadOfAddingOne) {
  const std::string first = "velmora-backup-2025-12-13-0930.json.gz";
  // Attempt 1 is always the name unchanged.
  EXPECT_EQ(numberedBackupName(first, 1), first);
  EXPECT_EQ(numberedBackupName(first, 2), "velmora-backup-2025-12-13-0930-2.json.gz");
  // A name already numbered 2 has that number replaced, giving -3 rather than -2-3.
  EXPECT_EQ(numberedBackupName("velmora-backup-2025-12-13-0930-2.json.gz", 3),
            "velmora-backup-2025-12-13-0930-3.json.gz");
  // 99 is the highest number the backup pattern accepts, and it is still produced as given.
  EXPECT_EQ(numberedBackupName("velmora-backup-2025-12-13-0930-2.json.gz", 99),
            "velmora-backup-2025-12-13-0930-99.json.gz");
}

TEST(NumberedNames, PutTheReportNumberBeforeTheLastDot) {
  EXPECT_EQ(numberedReportName("milk.csv", 2), "milk-2.csv");
  // Only the last dot starts the ending, so the earlier dot stays in the stem.
  EXPECT_EQ(numberedReportName("milk.2025.xlsx", 3), "milk.2025-3.xlsx");
  // With no dot, the number is simply appended.
  EXPECT_EQ(numberedReportName("milk", 2), "milk-2");
  // Folder names get the number at the very end, with their spaces kept.
  EXPECT_EQ(numberedFolderName("farm data", 2), "farm data-2");
}

}  // namespace
}  // namespace velmora::files
