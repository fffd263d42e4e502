#include "core/backup/backup_reader.h"

#include <cmath>
#include <regex>
#include <set>

#include "core/backup/backup_format.h"
#include "core/backup/gzip.h"
#include "core/db/schema.h"

namespace velmora::backup {

namespace {

// Decompressed text is bounded so a small file cannot unpack without end.
constexpr std::size_t kMaxTextBytes = std::size_t{4} * 1024 * 1024 * 1024;

const char* kDamaged = "This is not a Velmora backup, or the file is damaged.";

bool readsAsDate(const json& v) {
  if (!v.is_string()) return false;
  static const std::regex moment(R"((\d{4})-(\d{2})-(\d{2})(T\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?(Z|[+-]\d{2}:\d{2})?)?)");
  std::smatch m;
  const std::string s = v.get<std::string>();
  if (!std::regex_match(s, m, moment)) return false;
  int y = std::stoi(m[1].str()), mo = std::stoi(m[2].str()), d = std::stoi(m[3].str());
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > days[mo - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(mo == 2 && d == 29 && !leap);
}

bool plainValue(const json& v) {
  if (v.is_null() || v.is_string()) return true;
  if (v.is_number_integer()) return true;
  return v.is_number_float() && std::isfinite(v.get<double>());
}

BackupTable checkTable(const std::string& name, json& body) {
  const db::TableDecl* decl = db::findTable(name);
  if (!decl) throw BackupError("This backup has records Velmora on this computer does not know (" + name +
                               "). Update Velmora, then restore it.");
  if (isLeftOut(name)) throw BackupError("The backup holds " + name + ", which a backup never holds; the file is damaged.");
  const std::string damaged = "The records of " + name + " are damaged.";
  if (!body.is_object() || !body.contains("columns") || !body["columns"].is_array() || !body.contains("rows") ||
      !body["rows"].is_array())
    throw BackupError(damaged);
  const json& cols = body["columns"];
  if (cols.empty() || cols[0] != "id") throw BackupError(damaged);
  const auto declared = db::fullColumnList(*decl);
  BackupTable t{decl->name, {}, json::array()};
  std::set<std::string> seen;
  for (const auto& c : cols) {
    if (c.is_string() && !seen.insert(c.get<std::string>()).second) throw BackupError(damaged);
  }
  for (const auto& c : cols) {
    auto it = c.is_string() ? std::find(declared.begin(), declared.end(), c.get<std::string>()) : declared.end();
    if (it == declared.end())
      throw BackupError("This backup has " + name + " details Velmora on this computer does not know (" +
                        (c.is_string() ? c.get<std::string>() : c.dump()) + "). Update Velmora, then restore it.");
    // The declaration's own spelling goes into SQL, never the file's.
    t.columns.push_back(*it);
  }
  for (const auto& row : body["rows"]) {
    if (!row.is_array() || row.size() != cols.size()) throw BackupError("A record of " + name + " is damaged.");
    for (const auto& v : row)
      if (!plainValue(v)) throw BackupError("A record of " + name + " is damaged.");
    if (!row[0].is_string() || row[0].get<std::string>().empty())
      throw BackupError("A record of " + name + " has no id; the file is damaged.");
  }
  t.rows = std::move(body["rows"]);
  return t;
}

const BackupTable* findIn(const CheckedBackup& b, const std::string& name) {
  for (const auto& t : b.tables)
    if (t.name == name) return &t;
  return nullptr;
}

int columnOf(const BackupTable& t, const std::string& column) {
  for (std::size_t i = 0; i < t.columns.size(); ++i)
    if (t.columns[i] == column) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::int64_t CheckedBackup::records() const {
  std::int64_t n = 0;
  for (const auto& t : tables) n += static_cast<std::int64_t>(t.rows.size());
  return n;
}

int CheckedBackup::activeLogins() const {
  const BackupTable* t = findIn(*this, "local_logins");
  if (!t) return 0;
  int disabled = columnOf(*t, "disabled_at");
  int n = 0;
  for (const auto& row : t->rows)
    if (disabled < 0 || row[disabled].is_null()) ++n;
  return n;
}

CheckedBackup readBackup(std::string_view gzipBytes) {
  json doc;
  {
    std::string text;
    try {
      text = gunzip(gzipBytes, kMaxTextBytes);
    } catch (const std::exception&) {
      throw BackupError(kDamaged);
    }
    // The parser refuses malformed UTF-8 as it refuses malformed JSON.
    doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw BackupError(kDamaged);
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat)
    throw BackupError("This is not a Velmora backup.");
  const json version = doc.contains("version") ? doc["version"] : json();
  if (!version.is_number() || version.get<double>() > kVersion)
    throw BackupError("This backup was made by a newer Velmora. Update Velmora on this computer, then restore it.");
  if (version.get<double>() != kVersion) throw BackupError("This backup is of a version this Velmora cannot read.");
  if (!doc.contains("made_at") || !readsAsDate(doc["made_at"])) throw BackupError("The backup has no date; the file is damaged.");
  if (!doc.contains("farm") || !doc["farm"].is_object() || !doc["farm"].contains("id") || !doc["farm"]["id"].is_string() ||
      !doc["farm"].contains("name") || !doc["farm"]["name"].is_string())
    throw BackupError("The backup names no farm; the file is damaged.");
  if (!doc.contains("tables") || !doc["tables"].is_object()) throw BackupError("The backup holds no tables; the file is damaged.");

  CheckedBackup b;
  b.madeAt = doc["made_at"].get<std::string>();
  b.appVersion = doc.contains("app_version") && doc["app_version"].is_string() ? doc["app_version"].get<std::string>()
                                                                              : "unknown";
  b.farmId = doc["farm"]["id"].get<std::string>();
  b.farmName = doc["farm"]["name"].get<std::string>();
  for (auto& [name, body] : doc["tables"].items()) b.tables.push_back(checkTable(name, body));

  const char* noOwner = "The backup does not say whose farm it is; the file is damaged.";
  const BackupTable* owner = findIn(b, "device_owner");
  int farmCol = owner ? columnOf(*owner, "farm_id") : -1;
  bool ownerFound = false;
  if (owner && farmCol >= 0)
    for (const auto& row : owner->rows)
      if (row[0] == "owner") ownerFound = row[farmCol] == b.farmId;
  if (!ownerFound) throw BackupError(noOwner);
  const BackupTable* farms = findIn(b, "farms");
  bool farmFound = false;
  if (farms)
    for (const auto& row : farms->rows)
      if (row[0] == b.farmId) farmFound = true;
  if (!farmFound) throw BackupError("The farm itself is missing from the backup; the file is damaged.");
  return b;
}

json previewJson(const CheckedBackup& b) {
  return json{{"farm", {{"id", b.farmId}, {"name", b.farmName}}},
              {"made_at", b.madeAt},
              {"app_version", b.appVersion},
              {"total", b.records()},
              {"logins", b.activeLogins()}};
}

}  // namespace velmora::backup
