/*
 * Keeps one fixed default chart of accounts and creates a farm's basic finance rows from it.
 * defaultChart builds the list once, as a function-local static, and returns a reference to it.
 * ensureChart runs only inside a transaction. It adds the farm's settings row and voucher counter
 * if they are missing. It then reads the account codes the farm already has and inserts only the
 * default accounts whose codes are absent. Matching is by code alone, so calling it again adds
 * only new codes and leaves every existing row untouched.
 */
#include "core/finance/chart.h"

#include <set>

namespace velmora::finance {

const std::vector<ChartAccount>& defaultChart() {
  // Built on the first call and kept for the life of the program. Every entry points at string
  // literals, so the returned reference and its pointers stay valid after the call.
  static const std::vector<ChartAccount> chart = {
      {"1000", "Cash in hand", "asset", "cash"},
      {"1010", "Bank account", "asset", "bank"},
      {"1020", "Mobile wallet", "asset", "wallet"},
      {"1100", "Receivables (milk buyers)", "asset", "receivable"},
      {"1160", "Tax deducted at source", "asset", "general"},
      {"1150", "Advances to staff", "asset", "receivable"},
      {"1200", "Feed in store", "asset", "inventory"},
      {"1210", "Medicine in store", "asset", "inventory"},
      {"1220", "Fodder stock (by item)", "asset", "inventory"},
      {"1230", "Growing crops", "asset", "inventory"},
      {"1400", "Dairy herd", "asset", "livestock"},
      {"1410", "Young stock", "asset", "livestock"},
      {"1500", "Machinery and equipment", "asset", "fixed_asset"},
      {"1510", "Buildings and sheds", "asset", "fixed_asset"},
      {"1520", "Land", "asset", "fixed_asset"},
      {"1590", "Accumulated depreciation", "asset", "general"},
      {"2000", "Payables (suppliers)", "liability", "payable"},
      {"2050", "Wages payable", "liability", "general"},
      {"2100", "Advance from milk buyer", "liability", "advance_received"},
      {"2200", "Loans from people", "liability", "loan"},
      {"2300", "Bank loans", "liability", "loan"},
      {"3000", "Owner's capital", "equity", "capital"},
      {"3100", "Owner's drawings", "equity", "drawings"},
      {"3900", "Retained earnings", "equity", "general"},
      {"4000", "Milk sales", "income", "general"},
      {"4010", "Milk incentives", "income", "general"},
      {"4100", "Animal sales", "income", "general"},
      {"4110", "Calf sales", "income", "general"},
      {"4200", "Manure sales", "income", "general"},
      {"4300", "Herd growth (births)", "income", "general"},
      {"4400", "Gain on animal sale", "income", "general"},
      {"4500", "Fodder and crop sales", "income", "general"},
      {"4510", "Grain sales", "income", "general"},
      {"4520", "Straw (bhusa) sales", "income", "general"},
      {"4900", "Other income", "income", "general"},
      {"5000", "Concentrate (wanda)", "expense", "general"},
      {"5010", "Khal and choker", "expense", "general"},
      {"5020", "Fodder and bhusa", "expense", "general"},
      {"5030", "Own fodder growing costs", "expense", "general"},
      {"5040", "Minerals", "expense", "general"},
      {"5050", "Feed loss and spoilage", "expense", "general"},
      {"5060", "Crop loss", "expense", "general"},
      {"5090", "Feed in store change", "expense", "general"},
      {"5100", "Vet and medicine", "expense", "general"},
      {"5110", "Breeding and AI", "expense", "general"},
      {"5190", "Medicine in store change", "expense", "general"},
      {"5200", "Wages", "expense", "general"},
      {"5300", "Diesel and fuel", "expense", "general"},
      {"5310", "Electricity", "expense", "general"},
      {"5400", "Repairs", "expense", "general"},
      {"5510", "Milking supplies", "expense", "general"},
      {"5600", "Milk transport", "expense", "general"},
      {"5610", "Milk deductions", "expense", "general"},
      {"6000", "Rent", "expense", "general"},
      {"6100", "Interest", "expense", "general"},
      {"6300", "Depreciation", "expense", "general"},
      {"6400", "Animal deaths", "expense", "general"},
      {"6410", "Loss on animal sale", "expense", "general"},
      {"6900", "Other expenses", "expense", "general"},
  };
  // Callers get a reference to the one shared list, not a copy.
  return chart;
}

void ensureChart(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId) {
  // With no open transaction nothing is written. A farm reached only by reads can therefore still
  // lack its settings row, counter and accounts. Ledger::lockedThrough and Ledger::nextVoucher
  // both tolerate those missing rows.
  if (!sql.inTransaction()) return;
  // One timestamp is shared by every row created in this call.
  const std::string now = isoMoment(clock.nowMillis());
  // Settings and counter rows carry the farm id as their id.
  if (!sql.one("SELECT id FROM fin_settings WHERE id = ?", {farmId}))
    sql.run(
        "INSERT INTO fin_settings (id, farm_id, locked_through, fiscal_year_start_month, maund_kg, "
        "animal_base_values, created_at) VALUES (?, ?, NULL, 7, 40, '{}', ?)",
        {farmId, farmId, now});
  // The counter starts at 1. Ledger::nextVoucher also moves it past any voucher number already
  // used.
  if (!sql.one("SELECT id FROM fin_voucher_counters WHERE id = ?", {farmId}))
    sql.run("INSERT INTO fin_voucher_counters (id, farm_id, next_no) VALUES (?, ?, 1)", {farmId, farmId});
  // Holds the codes the farm already has, so each default is checked in memory rather than with
  // one query per account.
  std::set<std::string> have;
  // Asked before every posting: the codes are read in place, with no JSON.
  sql.each("SELECT code FROM fin_accounts WHERE farm_id = ?", {farmId}, [&](const db::Row& r) {
    // Rows whose code is NULL are skipped.
    if (auto code = r.optText(0)) have.insert(std::move(*code));
  });
  for (const auto& a : defaultChart()) {
    // An existing account with this code is kept as it is, even if its name or types differ from
    // the default.
    if (have.count(a.code)) continue;
    // New accounts are marked as system accounts and active, and each gets a fresh id from the
    // IdSource.
    sql.run(
        "INSERT INTO fin_accounts (id, farm_id, code, name, root_type, account_type, is_system, is_active, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, 1, 1, ?)",
        {ids.newId(), farmId, a.code, a.name, a.rootType, a.accountType, now});
  }
}

}  // namespace velmora::finance
