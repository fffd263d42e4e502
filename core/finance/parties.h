#pragma once
// The people the farm deals with and what each owes or is owed. Owns
// `fin_parties`; balances are read from the books in whole paise.
#include <optional>
#include <string>

#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::finance {

class Parties {
 public:
  Parties(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // Active parties with `balance`, by kind then name without regard to case.
  json list(const std::string& farmId);
  json create(const std::string& farmId, const std::string& user, const std::string& kind, const std::string& name,
              const std::optional<std::string>& phone);
  // Active parties of one kind without balances (id, name, phone), by name
  // without regard to case, then id.
  json activeOfKind(const std::string& farmId, const std::string& kind);
  // The party (whatever its is_active) with `balance`; none when not on the farm.
  std::optional<json> find(const std::string& farmId, const std::string& partyId);
  // One row per entry naming the party on a party account, oldest first,
  // with the running balance.
  json statement(const std::string& farmId, const std::string& partyId);
  // Name replaced when given; phone replaced when `setPhone` (empty clears).
  std::optional<json> update(const std::string& farmId, const std::string& partyId, const std::optional<std::string>& name,
                             bool setPhone, const std::optional<std::string>& phone);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// The account types whose lines move a party's balance.
inline constexpr const char* kPartyAccountTypes = "('receivable', 'payable', 'advance_received', 'loan')";

}  // namespace velmora::finance
