/*
 * Checks a gzip backup in one streaming pass before anything is restored. walkBackup feeds a
 * Gatherer the header members, table names, column lists and each record. Gatherer keeps only
 * counts, first positions of faults and the few values later checks need. Once the walk ends
 * Whole, checked tests the header, then checkTable tests each gathered table against the declared
 * schema, and after that the owner row, the farm record and the active login count are worked out.
 * A walk that is too large or broken throws before any of these checks runs.
 */
#include "core/backup/backup_reader.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "core/backup/backup_format.h"
#include "core/backup/backup_walk.h"
#include "core/db/schema.h"

namespace velmora::backup {

namespace {

// Means "no such record" in the first-position fields. It is the largest int64, so std::min
// against it keeps any real position, and it compares after all of them.
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
// Ids this program makes are 36 characters; a farm id past this is no farm's.
constexpr std::size_t kMaxFarmIdBytes = 100;

// Accepts a date, optionally followed by a time and a zone, then checks the day against its month.
// 29 February passes only in leap years: 1900-02-29 fails because 1900 divides by 100 but not by
// 400, while 2000-02-29 passes.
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

// What the checks of one table need from its records, gathered as they
// stream past. The columns may come after the rows, so a record's length is
// judged only at the end: by the first record of each length.
struct RowFacts {
  // The records seen so far, which is also the zero-based position of the next one.
  std::int64_t count = 0;
  std::int64_t firstMisshapen = kNone;                 // not an array, or holding more than plain values
  std::map<std::size_t, std::int64_t> firstOfLength;   // arrays of plain values
  std::map<std::size_t, std::int64_t> firstWithoutId;  // of those, the ones with no id
  std::vector<std::int64_t> nullsAt;                   // local_logins: records with null at each place
  std::optional<json> ownerRow;                        // device_owner: the last record "owner"
  std::set<std::string> ids;                           // farms: every id
};

// Everything gathered about one table member. rowsSerial ties it to the rows member that the
// insert pass later matches.
struct SeenTable {
  std::string name;
  bool bodyIsObject = false;
  std::optional<json> columns;
  bool hasRows = false;
  bool rowsIsArray = false;
  int rowsSerial = -1;
  RowFacts facts;
};

// A record has an id when its first value is non-empty text. checkTable separately demands that
// the first column be id.
bool hasId(const WalkedRow& r) {
  return !r.values.empty() && r.values[0].is_string() && !r.values[0].get_ref<const std::string&>().empty();
}

// Pass one: gathers, checks nothing until the whole text has parsed.
class Gatherer : public BackupEvents {
 public:
  bool rootIsObject = false;
  json head = json::object();
  bool hasTables = false;
  bool tablesIsObject = false;
  std::vector<SeenTable> seen;

  void root(bool isObject) override { rootIsObject = isObject; }
  // A repeated header key keeps its last value.
  void header(const std::string& key, json value) override { head[key] = std::move(value); }
  void tables(bool isObject) override {
    hasTables = true;
    tablesIsObject = isObject;
    // A second tables member discards all that the first one gathered.
    seen.clear();
  }
  void table(const std::string& name, bool bodyIsObject) override {
    // A name seen before reuses its earlier slot, which is then reset below, so only the last body
    // of that name is checked.
    current_ = 0;
    while (current_ < seen.size() && seen[current_].name != name) ++current_;
    if (current_ == seen.size()) {
      // Past one more name than the tables there are, one of those kept is
      // already unknown and fails its check: the rest need not be kept.
      if (seen.size() > db::farmTables().size()) {
        current_ = kIgnored;
        return;
      }
      seen.emplace_back();
    }
    seen[current_] = SeenTable{};
    seen[current_].name = name;
    seen[current_].bodyIsObject = bodyIsObject;
  }
  void columns(json value) override {
    if (current_ != kIgnored) seen[current_].columns = std::move(value);
  }
  // A second rows member in the same table resets the facts, so only the last list is counted and,
  // through its serial, inserted.
  void rows(int serial, bool isArray) override {
    if (current_ == kIgnored) return;
    SeenTable& t = seen[current_];
    t.hasRows = true;
    t.rowsIsArray = isArray;
    t.rowsSerial = serial;
    t.facts = RowFacts{};
  }
  void rowsEnd(int) override {}
  void row(const WalkedRow& r) override {
    if (current_ == kIgnored) return;
    SeenTable& t = seen[current_];
    RowFacts& f = t.facts;
    const std::int64_t i = f.count++;
    if (!r.isArray || !r.plain) {
      f.firstMisshapen = std::min(f.firstMisshapen, i);
      return;
    }
    const std::size_t n = r.values.size();
    // Keeps only the first position of each length. Records of lengths 3, 4, 3 at positions 0, 1,
    // 2 give {3: 0, 4: 1}.
    f.firstOfLength.try_emplace(n, i);
    if (!hasId(r)) {
      f.firstWithoutId.try_emplace(n, i);
      return;
    }
    // The facts below come only from records of plain values that have an id. Their lengths are
    // judged later against the columns.
    if (t.name == "local_logins") {
      if (f.nullsAt.size() < n) f.nullsAt.resize(n);
      // nullsAt[k] counts the records with null at position k. Once the columns are known, the
      // count at disabled_at gives the active logins.
      for (std::size_t k = 0; k < n; ++k) f.nullsAt[k] += r.values[k].is_null() ? 1 : 0;
    } else if (t.name == "device_owner" && r.values[0] == "owner") {
      // A later owner record replaces an earlier one.
      f.ownerRow = json(r.values);
    } else if (t.name == "farms" && r.values[0].get_ref<const std::string&>().size() <= kMaxFarmIdBytes) {
      f.ids.insert(r.values[0].get<std::string>());
    }
  }

 private:
  // Marks a table beyond the kept limit. Its columns, rows and records are dropped until the next
  // table name.
  static constexpr std::size_t kIgnored = std::numeric_limits<std::size_t>::max();
  std::size_t current_ = 0;
};

// Turns one gathered table into a BackupTable, or throws at the first failing check. The order is:
// a known name, not a left-out table, the shape of body, columns and rows, id as the first column,
// no repeated column name, every column declared, then the records.
BackupTable checkTable(const SeenTable& seen) {
  const std::string& name = seen.name;
  const db::TableDecl* decl = db::findTable(name);
  if (!decl) throw BackupError("This backup has records Velmora on this computer does not know (" + name +
                               "). Update Velmora, then restore it.");
  if (isLeftOut(name)) throw BackupError("The backup holds " + name + ", which a backup never holds; the file is damaged.");
  const std::string damaged = "The records of " + name + " are damaged.";
  if (!seen.bodyIsObject || !seen.columns || !seen.columns->is_array() || !seen.hasRows || !seen.rowsIsArray)
    throw BackupError(damaged);
  const json& cols = *seen.columns;
  if (cols.empty() || cols[0] != "id") throw BackupError(damaged);
  const auto declared = db::fullColumnList(*decl);
  BackupTable t{decl->name, {}, seen.facts.count, seen.rowsSerial};
  std::set<std::string> names;
  for (const auto& c : cols) {
    // A column name that is not text skips this check but fails the declared-name check below.
    if (c.is_string() && !names.insert(c.get<std::string>()).second) throw BackupError(damaged);
  }
  for (const auto& c : cols) {
    auto it = c.is_string() ? std::find(declared.begin(), declared.end(), c.get<std::string>()) : declared.end();
    if (it == declared.end())
      throw BackupError("This backup has " + name + " details Velmora on this computer does not know (" +
                        (c.is_string() ? c.get<std::string>() : c.dump()) + "). Update Velmora, then restore it.");
    // The declaration's own spelling goes into SQL, never the file's.
    t.columns.push_back(*it);
  }
  // The first faulty record answers: a misshapen one, or else one with no id.
  const RowFacts& f = seen.facts;
  // Both record faults are ranked by first position. A record whose length differs from the column
  // count counts as misshapen; a missing id counts only among records of the right length. With 5
  // columns, a 4-value record at position 7 and an id-less 5-value record at position 3 give noId
  // 3 and misshapen 7, so the no-id message answers.
  std::int64_t misshapen = f.firstMisshapen;
  for (const auto& [length, at] : f.firstOfLength)
    if (length != cols.size()) misshapen = std::min(misshapen, at);
  const auto noIdAt = f.firstWithoutId.find(cols.size());
  const std::int64_t noId = noIdAt == f.firstWithoutId.end() ? kNone : noIdAt->second;
  if (misshapen < noId) throw BackupError("A record of " + name + " is damaged.");
  if (noId != kNone) throw BackupError("A record of " + name + " has no id; the file is damaged.");
  return t;
}

// The position of a column in the checked list, or -1 when the table lacks that column.
int columnOf(const BackupTable& t, const std::string& column) {
  for (std::size_t i = 0; i < t.columns.size(); ++i)
    if (t.columns[i] == column) return static_cast<int>(i);
  return -1;
}

// The first table of that name, with what was gathered of it.
std::optional<std::pair<const BackupTable*, const RowFacts*>> findIn(const CheckedBackup& b,
                                                                     const std::vector<SeenTable>& seen,
                                                                     const std::string& name) {
  // b.tables was filled from g.seen in the same order, one entry each, so index i names the same
  // table in both.
  for (std::size_t i = 0; i < b.tables.size(); ++i)
    if (b.tables[i].name == name) return std::make_pair(&b.tables[i], &seen[i].facts);
  return std::nullopt;
}

// Runs the checks on the whole document in turn, using what the Gatherer kept. The first failure
// throws its message.
CheckedBackup checked(Gatherer& g) {
  json& doc = g.head;
  if (!g.rootIsObject || !doc.contains("format") || doc["format"] != kFormat)
    throw BackupError("This is not a Velmora backup.");
  const json version = doc.contains("version") ? doc["version"] : json();
  // version must be a number no greater than kVersion. A lower or fractional value passes this
  // check but fails the next one.
  if (!version.is_number() || version.get<double>() > kVersion)
    throw BackupError("This backup was made by a newer Velmora. Update Velmora on this computer, then restore it.");
  if (version.get<double>() != kVersion) throw BackupError("This backup is of a version this Velmora cannot read.");
  if (!doc.contains("made_at") || !readsAsDate(doc["made_at"])) throw BackupError("The backup has no date; the file is damaged.");
  if (!doc.contains("farm") || !doc["farm"].is_object() || !doc["farm"].contains("id") || !doc["farm"]["id"].is_string() ||
      !doc["farm"].contains("name") || !doc["farm"]["name"].is_string())
    throw BackupError("The backup names no farm; the file is damaged.");
  if (!g.hasTables || !g.tablesIsObject) throw BackupError("The backup holds no tables; the file is damaged.");

  CheckedBackup b;
  b.madeAt = doc["made_at"].get<std::string>();
  b.appVersion = doc.contains("app_version") && doc["app_version"].is_string() ? doc["app_version"].get<std::string>()
                                                                              : "unknown";
  b.farmId = doc["farm"]["id"].get<std::string>();
  b.farmName = doc["farm"]["name"].get<std::string>();
  // Each table is checked in file order; the first bad table ends the read.
  for (const auto& t : g.seen) b.tables.push_back(checkTable(t));

  const auto owner = findIn(b, g.seen, "device_owner");
  const int farmCol = owner ? columnOf(*owner->first, "farm_id") : -1;
  const std::optional<json>& ownerRow = owner ? owner->second->ownerRow : std::nullopt;
  // ownerRow is the last device_owner record whose id is "owner". checkTable has already refused
  // any record whose length differs from the columns, so indexing it by farmCol stays in range.
  if (farmCol < 0 || !ownerRow || (*ownerRow)[farmCol] != b.farmId)
    throw BackupError("The backup does not say whose farm it is; the file is damaged.");
  const auto farms = findIn(b, g.seen, "farms");
  // Only farms ids within kMaxFarmIdBytes were kept, so a longer header farm id is never found
  // here.
  if (!farms || !farms->second->ids.contains(b.farmId))
    throw BackupError("The farm itself is missing from the backup; the file is damaged.");

  if (const auto logins = findIn(b, g.seen, "local_logins")) {
    const int disabled = columnOf(*logins->first, "disabled_at");
    const auto& nulls = logins->second->nullsAt;
    // With no disabled_at column, every login record counts as active. Otherwise the null count at
    // that position is used, or 0 when no record reached it.
    const std::int64_t active = disabled < 0 ? logins->first->rows
                                : static_cast<std::size_t>(disabled) < nulls.size() ? nulls[disabled]
                                                                                     : 0;
    b.logins = static_cast<int>(active);
  }
  return b;
}

}  // namespace

// The record counts of all checked tables, summed; this is the preview total.
std::int64_t CheckedBackup::records() const {
  std::int64_t n = 0;
  for (const auto& t : tables) n += t.rows;
  return n;
}

CheckedBackup readBackup(std::string_view gzipBytes, const std::function<void(std::size_t, std::size_t)>& onRead) {
  Gatherer g;
  // The parser refuses malformed UTF-8 as it refuses malformed JSON.
  const Walked walked = walkBackup(gzipBytes, kMaxTextBytes, g, onRead);
  // A text past the limit gets its own size message. Any other unfinished walk gets the general
  // damaged one.
  if (walked == Walked::TooLarge) throw BackupError(kTooLarge);
  if (walked != Walked::Whole) throw BackupError(kDamaged);
  return checked(g);
}

// The fields the screen shows before a restore is confirmed.
json previewJson(const CheckedBackup& b) {
  return json{{"farm", {{"id", b.farmId}, {"name", b.farmName}}},
              {"made_at", b.madeAt},
              {"app_version", b.appVersion},
              {"total", b.records()},
              {"logins", b.activeLogins()}};
}

}  // namespace velmora::backup
