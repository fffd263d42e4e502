#pragma once
// The farm's double-entry books. Entries are written once: a wrong entry is
// undone by a reversal that swaps its sides, and both stay. Owns
// `fin_entries`, `fin_lines` and `fin_voucher_counters`; reads `fin_accounts`,
// `fin_parties` and the lock in `fin_settings`.
#include <optional>
#include <string>
#include <vector>

#include "core/db/sql.h"
#include "core/finance/money.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::finance {

struct LineIn {
  std::string account;  // four-digit code
  // Whole paise: money never passes through a double on its way to the books.
  std::optional<Cents> debit;
  std::optional<Cents> credit;
  std::optional<std::string> partyId;
  std::optional<std::string> animalId;
  std::optional<double> quantity;
  std::optional<std::string> unit;
  std::optional<std::string> note;
};

struct Source {
  std::string type;
  std::string id;
};

struct PostIn {
  std::string farmId;
  std::string date;  // YYYY-MM-DD, the day the money moved
  std::string kind;
  std::vector<LineIn> lines;
  std::string memo;
  std::string createdBy;
  std::optional<Source> source;
  std::optional<std::string> idempotencyKey;
};

inline PostIn newPost(std::string farmId, std::string date, std::string kind) {
  PostIn p;
  p.farmId = std::move(farmId);
  p.date = std::move(date);
  p.kind = std::move(kind);
  return p;
}

// A line with one side; the other fields stay empty.
inline LineIn debitLine(std::string code, Cents paise, std::optional<std::string> party = std::nullopt) {
  LineIn l;
  l.account = std::move(code);
  l.debit = paise;
  l.partyId = std::move(party);
  return l;
}
inline LineIn creditLine(std::string code, Cents paise, std::optional<std::string> party = std::nullopt) {
  LineIn l;
  l.account = std::move(code);
  l.credit = paise;
  l.partyId = std::move(party);
  return l;
}

class Ledger {
 public:
  Ledger(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  void ensureChart(const std::string& farmId);
  std::optional<std::string> entryForKey(const std::string& farmId, const std::string& key);
  std::optional<std::string> lockedThrough(const std::string& farmId);

  // Answers the entry's id; with a key already used, that entry's id and
  // nothing is written or checked.
  std::string postEntry(const PostIn& in);
  // Posts the swapped lines as a `reversal` dated `date`; answers its id.
  std::string reverseEntry(const std::string& farmId, const std::string& entryId, const std::string& date,
                           const std::optional<std::string>& reason, const std::string& createdBy);
  // The entry with its lines (account by code) and `reversedBy`; none when
  // it is not on the farm.
  std::optional<json> entry(const std::string& farmId, const std::string& entryId);

  db::Sql& sql() { return sql_; }

 private:
  std::string insertEntry(const PostIn& in, const std::optional<std::string>& reversesEntryId);
  void checkLock(const std::string& farmId, const std::string& date);
  long long nextVoucher(const std::string& farmId);

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// The line rules, in order; the first failure raises 400 `ledger_rule`.
void checkLines(const std::vector<LineIn>& lines);

}  // namespace velmora::finance
