// GET /api/finance/reports (the statements) and GET /api/finance/animal/:id
// (an animal's entries and carrying value). Both are reads.
#include <regex>
#include <set>

#include "core/api/api_error.h"
#include "core/finance/books_routes.h"
#include "core/finance/reports.h"
#include "core/finance/route_input.h"
#include "core/milk/milk_service.h"
#include "core/util/record_fields.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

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

json runReport(Context& c, const ReportIn& in) {
  const std::string to = in.to.value_or(farmToday(c));
  const std::string from = in.from.value_or(to.substr(0, 8) + "01");
  if (from > to) throw api::invalidRequest("The start date is after the end date.");
  ReportReads reads(c.repos.sql, c.actor.farmId);
  json out{{"report", in.report}, {"from", from}, {"to", to}};
  json body;
  if (in.report == "accounts") {
    body = {{"accounts", reads.activeAccounts()}};
  } else if (in.report == "cash_book") {
    body = {{"books", cashBook(reads, from, to)}};
  } else if (in.report == "ledger") {
    auto ledger = accountLedger(reads, in.account, from, to);
    if (!ledger) throw api::notFound("Account not found");
    body = {{"ledger", *ledger}};
  } else if (in.report == "trial_balance") {
    body = trialBalance(reads, to);
  } else if (in.report == "profit_loss") {
    const long long produced =
        milk::MilkService(c.repos.sql, c.repos.clock, c.repos.ids).producedHundredthsBetween(c.actor.farmId, from, to);
    body = profitAndLoss(reads, from, to, static_cast<double>(produced) / 100);
  } else if (in.report == "balance_sheet") {
    body = balanceSheet(reads, to);
  } else if (in.report == "ageing") {
    body = ageing(reads, to);
  } else {
    body = herdValue(reads, from, to);
  }
  out.update(body);
  return out;
}

std::string parseAnimalId(const RequestParts& r) { return pathId(r, "Invalid animal"); }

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

std::vector<api::Route> reportRoutes() {
  return {api::route("GET", "/api/finance/reports", api::RouteKind::Read,
                     api::needAccess(api::Area::Finance, api::Level::View),
                     api::makeHandler<ReportIn>(parseReport, runReport))};
}

std::vector<api::Route> animalMoneyRoutes() {
  return {api::route("GET", "/api/finance/animal/:id", api::RouteKind::Read,
                     api::needAccess(api::Area::Finance, api::Level::View),
                     api::makeHandler<std::string>(parseAnimalId, animalMoney))};
}

}  // namespace velmora::finance
