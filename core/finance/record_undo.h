#pragma once
// Undoing an entry from Finance when a farm record made it: the record is
// undone with it so the record and its books never part, or the undo is
// sent back to the record's own screen. The milk undo here is also the one
// the milk screens call for their own undo action.
#include <optional>
#include <string>

#include "core/finance/record_postings.h"

namespace velmora::finance {

struct Undone {
  bool handled = false;             // a record owned the entry
  std::optional<std::string> id;    // the reversal's id, none when no entry was reversed
};

// Marks the delivery undone and reverses its entry ("Milk delivery undone").
Undone undoMilkDelivery(Ledger& ledger, const RecordBy& by, const std::string& deliveryId, const std::string& today,
                        const std::string& now);
// Marks the slip undone and reverses its entry ("Payment slip undone").
Undone undoPaymentSlip(Ledger& ledger, const RecordBy& by, const std::string& slipId, const std::string& today,
                       const std::string& now);

// Before a plain reversal of `entryId`: refuses entries of feed store and
// crop records, undoes a milk delivery or slip; `handled` false means the
// entry is a plain one (typed, animal, treatment).
Undone undoLinkedRecord(Ledger& ledger, const RecordBy& by, const std::string& entryId, const std::string& today,
                        const std::string& now);

}  // namespace velmora::finance
