/*
 * Checks names from outside against the file rules and builds the numbered variants tried when a
 * name is taken. Every public check runs the general rules first, and then each kind adds its
 * pattern or its endings. backupStamp both validates a backup name and lets numberedBackupName
 * find an existing number to replace.
 */
#include "core/files/names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/files/limits.h"

namespace velmora::files {

namespace {

// Characters as a person counts them: UTF-8 code points (a stray byte
// counts as one).
std::size_t characterCount(const std::string& s) {
  // Counts each byte except UTF-8 continuation bytes (top bits 10), so a two-byte character counts
  // once: 3 ASCII bytes plus one two-byte character count as 4.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool allowedCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
         c == '_' || c == '-';
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string lower(std::string s) {
  // The unsigned char cast keeps bytes above 127 from reaching tolower as negative values, which
  // is undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// True when the name, compared in lower case, ends in one of `endings`
// with at least one character before it.
bool hasEnding(const std::string& name, std::initializer_list<const char*> endings) {
  const std::string low = lower(name);
  return std::any_of(endings.begin(), endings.end(), [&](const char* e) {
    const std::string ending(e);
    // The strict size test needs a character before the ending, so a name that is only .csv does
    // not match.
    return low.size() > ending.size() && endsWith(low, ending);
  });
}

// The names the other desktop system keeps for its devices; refused here too
// so that a backup copied to a stick opens on any PC.
bool isDeviceName(const std::string& name) {
  // The stem runs to the first dot, so con.backup.csv is checked as CON, and trailing spaces are
  // dropped, so Nul .txt reads as NUL.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && std::isspace(static_cast<unsigned char>(stem.back()))) stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  // Only COM and LPT followed by one digit from 1 to 9 are reserved, so COM0 and console pass.
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    // Empty parts are kept, so a--b splits into a, an empty part and b, and allDigits then refuses
    // the empty one.
    auto end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

const std::string kBackupPrefix = "velmora-backup-";
const std::string kBackupEnding = ".json.gz";

// The stamp between prefix and ending; none when the name is not shaped so.
std::optional<std::vector<std::string>> backupStamp(const std::string& name) {
  // The size test leaves at least one character of stamp between the prefix and the ending.
  if (name.size() <= kBackupPrefix.size() + kBackupEnding.size() ||
      name.compare(0, kBackupPrefix.size(), kBackupPrefix) != 0 || !endsWith(name, kBackupEnding))
    return std::nullopt;
  auto parts = split(name.substr(kBackupPrefix.size(), name.size() - kBackupPrefix.size() - kBackupEnding.size()), '-');
  if (parts.size() != 4 && parts.size() != 5) return std::nullopt;
  const std::array<std::size_t, 4> widths{4, 2, 2, 4};
  for (std::size_t i = 0; i < 4; ++i)
    if (parts[i].size() != widths[i] || !allDigits(parts[i])) return std::nullopt;
  if (parts.size() == 5) {
    const std::string& n = parts[4];
    // The number must be 2 to 99 with no leading zero, which matches what numberedBackupName
    // writes, so 1, 07 and 100 are refused.
    if (!allDigits(n) || n.size() > 2 || n[0] == '0' || n == "1") return std::nullopt;
  }
  return parts;
}

}  // namespace

std::optional<std::string> generalNameProblem(const std::string& name, const std::string& word) {
  const std::string quoted = "The " + word + " name \"" + name + "\" ";
  if (name.empty()) return "The " + word + " name is empty.";
  // Length is checked before the characters, so an over-long name of non-ASCII characters gets the
  // length message.
  if (characterCount(name) > kMaxNameLength) return "The " + word + " name is longer than 100 characters.";
  if (!std::all_of(name.begin(), name.end(), allowedCharacter))
    return quoted + "has a character that is not allowed (only letters, digits, space, . _ -).";
  // Any .. is refused outright, even inside a name such as milk..csv.
  if (name.find("..") != std::string::npos) return quoted + "is not allowed.";
  auto edge = [](char c) { return c == ' ' || c == '.'; };
  if (edge(name.front()) || edge(name.back())) return quoted + "must not start or end with a dot or a space.";
  if (isDeviceName(name)) return quoted + "is a reserved name.";
  return std::nullopt;
}

std::optional<std::string> backupNameProblem(const std::string& name) {
  if (auto p = generalNameProblem(name, "backup")) return p;
  if (!backupStamp(name)) return "\"" + name + "\" is not the name of a Velmora backup.";
  return std::nullopt;
}

std::optional<std::string> reportNameProblem(const std::string& name) {
  if (auto p = generalNameProblem(name, "file")) return p;
  if (!hasEnding(name, {".xlsx", ".csv", ".zip"}))
    return "The file name \"" + name + "\" must end in .xlsx, .csv or .zip.";
  return std::nullopt;
}

std::optional<std::string> exportFileNameProblem(const std::string& name) {
  if (auto p = generalNameProblem(name, "file")) return p;
  if (!hasEnding(name, {".csv", ".txt"})) return "The file name \"" + name + "\" must end in .csv or .txt.";
  return std::nullopt;
}

std::string numberedBackupName(const std::string& name, int n) {
  if (n <= 1) return name;
  // The last eight characters are taken as .json.gz without a check, so the name is expected to
  // end in it. For velmora-backup-2025-12-13-0930-2.json.gz and n 3, the old -2 is erased and the
  // result ends in -0930-3.json.gz.
  std::string base = name.substr(0, name.size() - kBackupEnding.size());
  if (auto stamp = backupStamp(name); stamp && stamp->size() == 5) base.erase(base.rfind('-'));
  return base + "-" + std::to_string(n) + kBackupEnding;
}

std::string numberedReportName(const std::string& name, int n) {
  if (n <= 1) return name;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return name + "-" + std::to_string(n);
  return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
}

std::string numberedFolderName(const std::string& name, int n) {
  return n <= 1 ? name : name + "-" + std::to_string(n);
}

}  // namespace velmora::files
