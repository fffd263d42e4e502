// GET /api/finance/reports (the statements) and GET /api/finance/animal/:id
// (an animal's entries and carrying value). Both are reads.
#include <regex>
#include <set>

#include "core/api/api_error.h"
#include "core/finance/books_routes.h"
#include "core/finance/reports.h"
#include "core/finance/route_input.h"
#include "core/milk/milk_service.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

// The parsed reports query: from and to stay empty when absent or malformed, and account is set
// only for the ledger.
struct ReportIn {
  std::string report;
  std::optional<std::string> from, to;
  std::string account;
};

// A date of another form is treated as not given.
std::optional<std::string> dateParam(const RequestParts& r, const char* name) {
  auto v = r.queryValue(name);
  if (!v || !fields::isRecordDate(*v)) return std::nullopt;
  return v;
}

// The report name is checked first. A missing name reads as an empty string and fails like
// "cashbook". Only the ledger needs an account, and it must be exactly four digits. "100" is
// refused here; "9999" passes and is refused later as not found.
ReportIn parseReport(const RequestParts& r) {
  static const std::set<std::string> kReports{"cash_book",     "ledger",  "trial_balance", "profit_loss",
                                              "balance_sheet", "ageing",  "herd_value",    "accounts"};
  ReportIn in;
  in.report = r.queryValue("report").value_or("");
  if (!kReports.count(in.report)) throw api::invalidRequest("Unknown report");
  in.from = dateParam(r, "from");
  in.to = dateParam(r, "to");
  if (in.report == "ledger") {
    static const std::regex code("^\\d{4}$");
    in.account = r.queryValue("account").value_or("");
    if (!std::regex_match(in.account, code)) throw api::invalidRequest("Choose an account.");
  }
  return in;
}

// A statement other than the ledgers, as one value.
json statementBody(Context& c, ReportReads& reads, const ReportIn& in, const std::string& from, const std::string& to) {
  // accounts ignores the period; the trial balance, balance sheet and ageing use only the end
  // date.
  if (in.report == "accounts") return {{"accounts", reads.activeAccounts()}};
  if (in.report == "trial_balance") return trialBalance(reads, to);
  if (in.report == "profit_loss") {
    // The milk service answers in hundredths of a litre, so dividing by 100 gives litres, e.g.
    // 5025 becomes 50.25.
    const long long produced =
        milk::MilkService(c.repos.sql, c.repos.clock, c.repos.ids).producedHundredthsBetween(c.actor.farmId, from, to);
    return profitAndLoss(reads, from, to, static_cast<double>(produced) / 100);
  }
  if (in.report == "balance_sheet") return balanceSheet(reads, to);
  if (in.report == "ageing") return ageing(reads, to);
  // parseReport has already limited the names, so the only one left here is herd_value.
  return herdValue(reads, from, to);
}

// The ledgers are written line by line; the other statements are small.
void writeReport(Context& c, const ReportIn& in, JsonOut& out) {
  // The end defaults to the farm's today, and the start to the first of the end's month: the first
  // 8 characters of 2025-12-13 are "2025-12-", giving 2025-12-01.
  const std::string to = in.to.value_or(farmToday(c));
  const std::string from = in.from.value_or(to.substr(0, 8) + "01");
  // The dates compare as strings; a lone from of 2025-12-20 against a defaulted 2025-12-13 is
  // refused.
  if (from > to) throw api::invalidRequest("The start date is after the end date.");
  ReportReads reads(c.repos.sql, c.actor.farmId);
  out.startObject();
  out.field("report", in.report);
  out.field("from", from);
  out.field("to", to);
  if (in.report == "cash_book") {
    out.key("books");
    writeCashBook(out, reads, from, to);
  } else if (in.report == "ledger") {
    out.key("ledger");
    // For a code the farm lacks, writeAccountLedger writes no ledger object and returns false,
    // which becomes a 404.
    if (!writeAccountLedger(out, reads, in.account, from, to)) throw api::notFound("Account not found");
  } else {
    const json body = statementBody(c, reads, in, from, to);
    // Each field of the statement is copied beside report, from and to, so the answer is one flat
    // object.
    for (const auto& [key, value] : body.items()) out.field(key, value);
  }
  out.endObject();
}

std::string parseAnimalId(const RequestParts& r) { return pathId(r, "Invalid animal"); }

// Lists the entries for the animal, with amounts in rupees and flags for reversed and reversal
// entries, plus its carrying value. A well-formed id with no entries gives an empty list and value
// 0, not a 404.
json animalMoney(Context& c, const std::string& id) {
  ReportReads reads(c.repos.sql, c.actor.farmId);
  json entries = json::array();
  for (const auto& e : reads.animalEntries(id))
    entries.push_back({{"id", e["id"]},
                       {"date", e["date"]},
                       {"kind", e["kind"]},
                       {"memo", e["memo"]},
                       {"amount", fromCents(e["amount"].is_number() ? e["amount"].get<Cents>() : 0)},
                       {"reversed", e["reversed"].get<int>() != 0},
                       {"is_reversal", e["kind"] == "reversal"}});
  return json{{"entries", entries}, {"value", fromCents(reads.animalCarryingValue(id))}};
}

}  // namespace

// Both routes here are reads and need view access to the finance area.
std::vector<api::Route> reportRoutes() {
  return {api::route("GET", "/api/finance/reports", api::RouteKind::Read,
                     api::needAccess(api::Area::Finance, api::Level::View),
                     api::makeStreamHandler<ReportIn>(parseReport, writeReport))};
}

std::vector<api::Route> animalMoneyRoutes() {
  return {api::route("GET", "/api/finance/animal/:id", api::RouteKind::Read,
                     api::needAccess(api::Area::Finance, api::Level::View),
                     api::makeHandler<std::string>(parseAnimalId, animalMoney))};
}

}  // namespace velmora::finance
