/*
 * Handles the finance routes for undoing an entry and for the books' period. readPeriod turns a
 * POST body into an action and a normalised JSON body, and readBody reports any field refusal
 * under one general message. postPeriod then dispatches on the action to the Ledger, Period and
 * posting calls. The GET gathers the lock date, base values, stock in store, active parties and
 * the current accounting year. A reversal is first offered to the record owners' undo handlers and
 * only then reversed in the ledger.
 */
#include "core/finance/books_routes.h"

#include <initializer_list>

#include "core/api/api_error.h"
#include "core/finance/account_codes.h"
#include "core/finance/ledger.h"
#include "core/finance/money.h"
#include "core/finance/period.h"
#include "core/finance/period_actions.h"
#include "core/finance/route_input.h"
#include "core/finance/undo_handlers.h"
#include "core/util/future_day.h"
#include "core/util/record_fields.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

constexpr const char* kBadPeriod = "Please check the amounts and dates and try again.";
constexpr const char* kOwnerOnly = "Only the farm owner can close or reopen the books.";
// Upper bounds for a ledger amount and for an animal base value; each field sets its own lower
// bound.
constexpr double kMaxAmount = 1e9, kMaxBaseValue = 1e8;
// A starting-balance list longer than this is refused whole.
constexpr std::size_t kMaxParties = 200;

struct PeriodIn {
  std::string action;
  json body;
};

using Names = std::initializer_list<const char*>;

// The starting balances of people: each names a person, who owes whom and
// an amount above zero.
json readOpeningParties(const json& b) {
  json out = json::array();
  // An absent or null parties field means no people, not a refusal.
  if (!b.contains("parties") || b["parties"].is_null()) return out;
  if (!b["parties"].is_array() || b["parties"].size() > kMaxParties) fields::refuse("parties");
  for (const auto& p : b["parties"]) {
    if (!p.is_object()) fields::refuse("parties");
    const fields::Reader f(p);
    // Each amount has at most two decimals and lies between 0.01 and kMaxAmount, so a zero balance
    // cannot be entered for a person.
    out.push_back({{"party_id", f.text("party_id", 1, 64)},
                   {"amount", f.decimal("amount", 2, 0.01, kMaxAmount)},
                   {"direction", f.oneOf("direction", Names{"owes_me", "i_owe"})}});
  }
  return out;
}

PeriodIn readPeriod(const json& b) {
  const fields::Reader f(b);
  const std::string action =
      f.oneOf("action", Names{"opening", "stock_count", "depreciation", "base_values", "lock", "close_year"});
  json out;
  if (action == "opening") {
    out = {{"key", f.id("key")}, {"date", f.date("date")}};
    // Only the amounts that are sent become fields, so an absent amount stays distinguishable from
    // a zero one.
    for (const char* k : {"cash", "bank", "wallet", "feed", "medicine", "machinery", "buildings", "land", "bank_loan"})
      if (auto v = f.optDecimal(k, 2, 0, kMaxAmount)) out[k] = *v;
    out["parties"] = readOpeningParties(b);
  } else if (action == "stock_count") {
    // counted may be zero, unlike the depreciation amount, which starts at 0.01.
    out = {{"key", f.id("key")},
           {"date", f.date("date")},
           {"what", f.oneOf("what", Names{"feed", "medicine"})},
           {"counted", f.decimal("counted", 2, 0, kMaxAmount)}};
  } else if (action == "depreciation") {
    out = {{"key", f.id("key")}, {"date", f.date("date")}, {"amount", f.decimal("amount", 2, 0.01, kMaxAmount)}};
  } else if (action == "base_values") {
    out = {{"calf", f.decimal("calf", 2, 0, kMaxBaseValue)},
           {"heifer", f.decimal("heifer", 2, 0, kMaxBaseValue)},
           {"adult", f.decimal("adult", 2, 0, kMaxBaseValue)}};
  } else if (action == "lock") {
    // Present and null reopens the books; absent is a mistake.
    if (!f.present("through")) fields::refuse("through");
    // A date locks the books through that day; null is passed on to Period::lock as no date.
    out = {{"through", f.optDate("through") ? json(*f.optDate("through")) : json(nullptr)}};
  } else {
    out = {{"year_end", f.date("year_end")}};
  }
  return {action, out};
}

// A body that is missing or is not an object is refused with the same message as a bad field.
PeriodIn parsePeriod(const RequestParts& r) {
  if (!r.body || !r.body->is_object()) throw api::invalidRequest(kBadPeriod);
  return readBody(kBadPeriod, [&] { return readPeriod(*r.body); });
}

json postPeriod(Context& c, const PeriodIn& in) {
  Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  const std::string& farm = c.actor.farmId;
  ledger.ensureChart(farm);
  const json& b = in.body;
  const std::string today = farmToday(c);
  const std::string& user = c.actor.userId;
  if (in.action == "lock" || in.action == "close_year") {
    // Only the owner may lock, reopen or close a year, whatever access the route granted. Base
    // values and the dated actions need only Manage access.
    if (c.actor.role != "owner") throw api::apiErrorNoCode(403, kOwnerOnly);
    Period period(ledger, c.repos.sql);
    if (in.action == "lock") {
      auto through = b["through"].is_null() ? std::nullopt : std::optional(b["through"].get<std::string>());
      auto locked = period.lock(farm, through, today);
      return json{{"ok", true}, {"lockedThrough", locked ? json(*locked) : json(nullptr)}};
    }
    auto closed = period.closeYear(farm, b["year_end"].get<std::string>(), today, user);
    return json{{"ok", true}, {"id", closed.id}, {"lockedThrough", closed.lockedThrough}};
  }
  if (in.action == "base_values") {
    saveBaseValues(c.repos.sql, farm, b["calf"], b["heifer"], b["adult"]);
    return json{{"ok", true}, {"saved", true}};
  }
  const std::string date = b["date"].get<std::string>();
  // Only the dated actions reach this point; lock, close_year and base_values have returned above.
  refuseFutureDay(date, today);  // the period actions allow no grace
  if (in.action == "opening") {
    Opening o{b["key"], date, {}, {}};
    // Every numeric value in the body is taken as an amount. Key and date are strings and parties
    // is an array, so only the amounts that readPeriod kept qualify.
    for (const auto& [k, v] : b.items())
      if (v.is_number()) o.amounts.emplace_back(k, v.get<double>());
    for (const auto& p : b["parties"])
      o.parties.push_back({p["party_id"], p["amount"], p["direction"] == "owes_me"});
    return json{{"ok", true}, {"id", postOpening(ledger, c.repos.sql, farm, user, o)}};
  }
  if (in.action == "stock_count") {
    auto id = postStockCount(ledger, farm, user, b["key"], date, b["what"], b["counted"]);
    // A count equal to what the books hold posts nothing; for example, counting zero feed against
    // an empty store answers unchanged.
    if (!id) return json{{"ok", true}, {"unchanged", true}};
    return json{{"ok", true}, {"id", *id}};
  }
  return json{{"ok", true}, {"id", postDepreciation(ledger, farm, user, b["key"], date, b["amount"])}};
}

struct None {};

json getPeriod(Context& c, const None&) {
  Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  const std::string& farm = c.actor.farmId;
  Period period(ledger, c.repos.sql);
  auto locked = ledger.lockedThrough(farm);
  auto settings = c.repos.sql.one("SELECT fiscal_year_start_month AS m FROM fin_settings WHERE id = ?", {farm});
  // The fiscal year starts in month 7 when the settings row is missing, its value is not a number,
  // or it lies outside 1 to 12. For a today of 2025-12-13 that gives 2025-07-01 to 2026-06-30.
  const int start = settings && (*settings)["m"].is_number() ? (*settings)["m"].get<int>() : 7;
  const auto year = accountingYear(farmToday(c), start < 1 || start > 12 ? 7 : start);
  auto closed = period.lastYearClosed(farm);
  return json{
      {"role", c.actor.role},
      {"lockedThrough", locked ? json(*locked) : json(nullptr)},
      {"baseValues", baseValues(c.repos.sql, farm)},
      {"inStore",
       {{"feed", fromCents(accountBalanceCents(c.repos.sql, farm, code::kFeedInStore))},
        {"medicine", fromCents(accountBalanceCents(c.repos.sql, farm, code::kMedicineInStore))}}},
      {"parties", c.repos.sql.all(
                      "SELECT id, kind, name FROM fin_parties WHERE farm_id = ? AND is_active = 1 ORDER BY name, id",
                      {farm})},
      {"year", {{"from", year.from}, {"to", year.to}}},
      {"lastYearClosed", closed ? json(*closed) : json(nullptr)},
  };
}

std::string parseEntryId(const RequestParts& r) { return pathId(r, "Invalid entry"); }

json reverse(Context& c, const UndoHandlers& owners, const std::string& id) {
  Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  ledger.ensureChart(c.actor.farmId);
  const std::string today = farmToday(c);
  const RecordBy by{c.actor.farmId, c.actor.userId};
  // A record's entry is undone with its record by the record's owner, so
  // the two never part.
  const Undone linked = owners.undo(ledger, by, id, today, isoMoment(c.repos.clock.nowMillis()));
  // A handled undo may answer no id, which is passed on as null.
  if (linked.handled) return json{{"ok", true}, {"id", linked.id ? json(*linked.id) : json(nullptr)}};
  // The reversal is dated today, not on the entry's own date.
  const std::string rev = ledger.reverseEntry(c.actor.farmId, id, today, std::nullopt, c.actor.userId);
  return json{{"ok", true}, {"id", rev}};
}

}  // namespace

std::vector<api::Route> booksRoutes(const UndoHandlers& owners) {
  using api::Area;
  using api::Level;
  using api::RouteKind;
  // The lambda holds owners by reference, so the UndoHandlers given here must outlive the returned
  // routes.
  return {
      api::route("POST", "/api/finance/entries/:id/reverse", RouteKind::Write,
                 api::needAccess(Area::Finance, Level::Manage),
                 api::makeHandler<std::string>(parseEntryId,
                                               [&owners](Context& c, const std::string& id) {
                                                 return reverse(c, owners, id);
                                               })),
      api::route("GET", "/api/finance/period", RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                 api::makeHandler<None>([](const RequestParts&) { return None{}; }, getPeriod)),
      api::route("POST", "/api/finance/period", RouteKind::Write, api::needAccess(Area::Finance, Level::Manage),
                 api::makeHandler<PeriodIn>(parsePeriod, postPeriod)),
  };
}

}  // namespace velmora::finance
