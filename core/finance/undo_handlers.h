#pragma once
// Undoing an entry from the Books screen when a farm record made it. The
// record's owner registers one handler for the `source_type` its entries
// carry; the handler undoes the record together with its entry, so the two
// never part, or refuses and sends the person to the record's own screen.
// Finance never reads or writes another subsystem's tables itself.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/finance/ledger.h"
#include "core/finance/record_postings.h"

namespace velmora::finance {

struct Undone {
  bool handled = false;           // a record owned the entry
  std::optional<std::string> id;  // the reversal's id, none when no entry was reversed
};

// The entry to undo as its owner sees it.
struct UndoTarget {
  std::string entryId;
  std::string sourceId;  // the record the entry names (lower case)
  std::string today;     // the farm's day, for the reversal
  std::string now;       // the moment, for the record's undone mark
};

// `handled` false: the entry is not the record's own (a reversal of it, say)
// and takes the plain reversal.
using UndoHandler = std::function<Undone(Ledger&, const RecordBy&, const UndoTarget&)>;

class UndoHandlers {
 public:
  // One handler per source type; a second for the same type is a
  // programming error.
  void add(const std::string& sourceType, UndoHandler handler);
  bool has(const std::string& sourceType) const { return handlers_.count(sourceType) > 0; }

  // Hands the entry to its source's owner; `handled` false when no owner
  // claims it and a plain reversal applies. 404 when the entry is not on
  // the farm.
  Undone undo(Ledger& ledger, const RecordBy& by, const std::string& entryId, const std::string& today,
              const std::string& now) const;

 private:
  std::map<std::string, UndoHandler> handlers_;
};

}  // namespace velmora::finance
