#pragma once
// The rules that a name from outside passes before it becomes part of a
// path. A name that passes holds only letters, digits, space, "." "_" "-",
// never ".." and never starts with a dot: it cannot leave its folder.
#include <optional>
#include <string>

namespace velmora::files {

// The refusal text for `name`, or none when it passes. `word` says what the
// name names: "backup", "file" or "folder".
std::optional<std::string> generalNameProblem(const std::string& name, const std::string& word);

// The general rules with the word "backup", then the backup pattern
// velmora-backup-YYYY-MM-DD-HHMM[-N].json.gz (N from 2 to 99).
std::optional<std::string> backupNameProblem(const std::string& name);

// The general rules with the word "file", then the report endings
// .xlsx, .csv or .zip in any case.
std::optional<std::string> reportNameProblem(const std::string& name);

// The general rules with the word "file", then the endings .csv or .txt.
std::optional<std::string> exportFileNameProblem(const std::string& name);

// The name to try on attempt `n` (1 is the name itself). A backup's old
// number is replaced, never doubled; a report's number goes before the
// last dot.
std::string numberedBackupName(const std::string& name, int n);
std::string numberedReportName(const std::string& name, int n);
std::string numberedFolderName(const std::string& name, int n);

}  // namespace velmora::files
