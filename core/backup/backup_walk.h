#pragma once
// A backup document told piece by piece as its gzip text streams past, so
// that reading it never holds more than one record (and the small members
// the checks read). Both the checks and the restore walk the same text, so
// they see the same pieces in the same order.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/json.h"

namespace velmora::backup {

struct WalkedRow {
  bool isArray = false;
  bool plain = true;         // only null, text and finite numbers
  std::vector<json> values;  // a nested array or object stands as null (and plain is false)
};

// What the walk hears. A member that comes twice in one object counts as
// the later one at the earlier one's place, as a parsed document would have it.
class BackupEvents {
 public:
  virtual ~BackupEvents() = default;
  virtual void root(bool isObject) = 0;
  // A top-level member the checks read: format, version, made_at, app_version, farm.
  virtual void header(const std::string& key, json value) = 0;
  // A top-level "tables" member.
  virtual void tables(bool isObject) = 0;
  // A member of tables; what its body holds follows.
  virtual void table(const std::string& name, bool bodyIsObject) = 0;
  virtual void columns(json value) = 0;
  // `serial` numbers every rows member of the document in turn.
  virtual void rows(int serial, bool isArray) = 0;
  virtual void row(const WalkedRow& row) = 0;
  virtual void rowsEnd(int serial) = 0;
};

// Nested deeper than this, a document is not a backup (a backup goes four
// levels down, a header member a few more).
inline constexpr std::size_t kMaxBackupDepth = 16;

// What one piece may hold: a record, a header member or a column list, and
// any one value in them. A farm's longest text is a few thousand characters
// and its widest record a few dozen values, so a piece past these is never
// a backup; the bounds keep what the walk holds at once to some tens of MB.
inline constexpr std::size_t kMaxValueBytes = std::size_t{8} * 1024 * 1024;
inline constexpr std::size_t kMaxPieceBytes = std::size_t{16} * 1024 * 1024;
inline constexpr std::size_t kMaxPieceValues = 4096;

enum class Walked { Whole, Damaged, TooLarge };

// Damaged when the bytes are not one whole gzip stream of well-formed JSON
// (UTF-8 included) nested at most kMaxBackupDepth deep, with pieces within
// the bounds above; TooLarge as soon as the text passes `maxTextBytes`,
// whatever else is wrong with it (after a fault the rest is unpacked and
// counted, never kept). What `events` throws passes through. `onRead` is
// told the compressed bytes read so far and their total; `inflated`, when
// given, the bytes of text unpacked in all.
Walked walkBackup(std::string_view gzipBytes, std::size_t maxTextBytes, BackupEvents& events,
                  std::function<void(std::size_t read, std::size_t total)> onRead = {},
                  std::size_t* inflated = nullptr);

}  // namespace velmora::backup
