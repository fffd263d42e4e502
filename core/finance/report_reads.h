#pragma once
// The finance repository's reads behind the statements. Each is one query
// limited to the farm; sums are taken by the database in whole paise.
#include <string>

#include "core/db/sql.h"
#include "core/finance/money.h"
#include "core/util/json.h"

namespace velmora::finance {

class ReportReads {
 public:
  ReportReads(db::Sql& sql, std::string farmId) : sql_(sql), farm_(std::move(farmId)) {}

  // code, name, root_type, account_type of the active accounts, by code.
  json activeAccounts();
  // id, code, name, root_type of the account with that code (active or not).
  std::optional<json> accountByCode(const std::string& code);
  // Debits minus credits of the account's lines dated before `from`.
  Cents accountNetBefore(const std::string& accountId, const std::string& from);
  // The account's lines of the span in order: date, voucher_no, memo, party,
  // dr and cr (whole paise).
  void eachAccountLine(const std::string& accountId, const std::string& from, const std::string& to,
                       const std::function<void(const db::Row&)>& line);
  // Per account with lines dated on or before `to`: code, name, root_type,
  // net (paise, debits minus credits, closings included), by code.
  json accountNets(const std::string& to);
  // Per income or expense account over from..to without closings: code,
  // name, root_type, net (paise, debits minus credits), by code.
  json incomeAndCostsByAccount(const std::string& from, const std::string& to);
  // Litres sold over from..to: credits of 4000 add, debits take away.
  double milkLitresSold(const std::string& from, const std::string& to);
  // Per livestock account, by code: code, name, opening, added, removed (paise).
  json livestockMovements(const std::string& from, const std::string& to);
  // Per party and day on or before `to`: party_id, name, kind, date, and
  // what its entries of that day moved on party accounts, those that raised
  // the balance (up_p) apart from those that lowered it (down_p), in paise;
  // by party name without regard to case, then day.
  void eachPartyDayAsOf(const std::string& to, const std::function<void(const db::Row&)>& day);
  // Entries with a line naming the animal, newest first.
  json animalEntries(const std::string& animalId);
  // The animal's balance on livestock accounts, summing only non-zero ones.
  Cents animalCarryingValue(const std::string& animalId);

 private:
  db::Sql& sql_;
  std::string farm_;
};

}  // namespace velmora::finance
