#pragma once
// Entries a person types on the Finance screens: milk sold, money in and
// money out. Turns the checked form into the entry's lines and memo; the
// route posts it under the form's key.
#include <optional>
#include <string>

#include "core/finance/ledger.h"

namespace velmora::finance {

struct TypedEntry {
  std::string action;  // milk_sale, money_in, money_out
  std::string key;
  std::string date;
  double litres = 0, rate = 0;          // milk_sale
  Cents amount = 0;                     // money_in, money_out
  std::optional<std::string> partyId;   // buyer_id of a milk sale, party_id of the others
  std::string paid;                     // milk: account, cash, bank, wallet; out: also credit
  std::string into;                     // money_in
  std::string reason;                   // money_in, money_out
  std::optional<Cents> paidNow;
  std::string paidNowWith = "cash";
  std::optional<Cents> advanceBack;
  std::string note;
};

struct PartyRef {
  std::string id, kind, name;
};

// The kind of party the entry takes (buyer, supplier, staff, lender), or
// empty when it takes none.
std::string partyKindTaken(const TypedEntry& e);
// "milk buyer", "supplier", "worker", "lender" or "person".
std::string partyKindWord(const std::string& kind);
// The entry to post, keyed `ui:` + key. A form that cannot make an entry
// raises 400 `invalid_request` with the reason.
PostIn buildTypedEntry(const TypedEntry& e, const std::optional<PartyRef>& party, const std::string& farmId,
                       const std::string& user);

// Whether a form's field values are among those it accepts.
bool isMoneyInReason(const std::string& r);
bool isMoneyOutReason(const std::string& r);

}  // namespace velmora::finance
