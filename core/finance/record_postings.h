#pragma once
// Entries that milk, feed and crop records post into the books, in the
// caller's write transaction and under a key named after the record, and
// the reversals their undo makes. The records' own tables belong to their
// services; these take the record's fields and answer the entry's id for
// the record to keep.
#include <optional>
#include <string>
#include <vector>

#include "core/finance/ledger.h"

namespace velmora::finance {

struct RecordBy {
  std::string farmId;
  std::string user;
};

struct Delivery {
  std::string id;
  std::optional<std::string> requestKey;
  std::string buyerId, buyerName;
  std::string day, shift;  // shift: morning, evening or day
  double litres = 0, rejected = 0, rate = 0;
};

struct SlipLine {
  std::string type;   // volume_bonus, ..., transport, testing, rejection, advance, tax, other_deduction
  std::string label;  // the line's own label, may be empty
  std::string from, to;
  Cents amount = 0;  // whole paise, as every amount below
};

struct Slip {
  std::string id, key;
  std::string buyerId, buyerName;
  std::string from, to, slipDate;
  std::string slipRef;
  Cents buyerAmount = 0;      // the buyer's amount on the slip
  Cents deliveredAmount = 0;  // the buyer's deliveries in the period that are not undone
  std::vector<SlipLine> lines;
  Cents received = 0;
  std::string receivedInto;  // cash, bank or wallet; empty when none
};

struct FeedMove {
  std::string kind;  // purchase, fed_out, loss, count_less, count_more
  std::string date;
  std::string feedName, feedKind;
  double kg = 0;
  Cents amount = 0;
  std::string paid;  // purchase: cash, bank, wallet or credit
  std::optional<std::string> partyId;
  std::optional<std::string> requestKey;
};

struct CropRecord {
  std::string sowingId, key, date;
  std::string label;  // "{crop}, {field} ({season})"
};

struct CropCost {
  CropRecord crop;
  std::string category, categoryLabel, item;
  std::optional<double> quantity;
  std::string unit;
  Cents amount = 0;
  std::string paid;  // cash, bank, wallet or credit
  std::optional<std::string> partyId;
  std::string partyName;
  bool directExpense = false;
};

struct CropSale {
  CropRecord crop;
  std::string what;  // fodder, grain, straw
  Cents amount = 0;
  std::string paid;  // account, cash, bank, wallet
  std::optional<std::string> buyerId;
  std::string buyerName;
};

class RecordPostings {
 public:
  explicit RecordPostings(Ledger& ledger) : ledger_(ledger) {}

  // None when nothing is sold (no net litres or no rate).
  std::optional<std::string> milkDelivery(const RecordBy& by, const Delivery& d);
  std::string paymentSlip(const RecordBy& by, const Slip& s);
  // None when the move carries no money.
  std::optional<std::string> feedMove(const RecordBy& by, const FeedMove& m);
  std::optional<std::string> cropCost(const RecordBy& by, const CropCost& c);
  // What a cut (or a lost crop) releases from the field, per category.
  std::optional<std::string> cropRelease(const RecordBy& by, const CropRecord& crop,
                                         const std::vector<std::pair<std::string, double>>& held, bool lost,
                                         bool lastCut, double kg, const std::string& note);
  std::optional<std::string> cropSale(const RecordBy& by, const CropSale& s);
  // A cost whose money has left the field is undone by a new entry.
  std::string cropCostUndoAdjustment(const RecordBy& by, const CropCost& c, const std::string& today);

  // Reverses a record's entry today with the record's own reason.
  std::string undo(const RecordBy& by, const std::string& entryId, const std::string& today,
                   const std::string& reason);

 private:
  Ledger& ledger_;
};

}  // namespace velmora::finance
