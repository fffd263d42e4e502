#include "core/finance/books_routes.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/finance/ledger.h"
#include "core/finance/money.h"
#include "core/finance/period.h"
#include "core/finance/period_actions.h"
#include "core/finance/record_undo.h"
#include "core/finance/route_input.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

constexpr const char* kBadPeriod = "Please check the amounts and dates and try again.";
constexpr const char* kOwnerOnly = "Only the farm owner can close or reopen the books.";

struct PeriodIn {
  std::string action;
  json body;
};

// Field checks for the period's actions; every failure is the one message.
struct Checker {
  const json& b;
  api::ApiError bad() const { return api::invalidRequest(kBadPeriod); }
  std::string date(const char* k) const {
    if (!b.contains(k) || !b[k].is_string() || !isDate(b[k].get<std::string>())) throw bad();
    return b[k].get<std::string>();
  }
  std::string key() const {
    if (!b.contains("key") || !b["key"].is_string() || !isUuid(b["key"].get<std::string>())) throw bad();
    return b["key"].get<std::string>();
  }
  // Absent or null reads as none; otherwise lo <= v <= hi (above lo when open).
  std::optional<double> amount(const char* k, double lo, double hi, bool openLow = false) const {
    if (!b.contains(k) || b[k].is_null()) return std::nullopt;
    auto v = number(b[k]);
    if (!v || !std::isfinite(*v) || *v > hi || *v < lo || (openLow && *v <= lo)) throw bad();
    return v;
  }
  double required(const char* k, double lo, double hi, bool openLow = false) const {
    auto v = amount(k, lo, hi, openLow);
    if (!v) throw bad();
    return *v;
  }
};

PeriodIn parsePeriod(const RequestParts& r) {
  if (!r.body || !r.body->is_object() || !(*r.body).contains("action") || !(*r.body)["action"].is_string())
    throw api::invalidRequest(kBadPeriod);
  const json& b = *r.body;
  const std::string action = b["action"].get<std::string>();
  const Checker k{b};
  json out;
  if (action == "opening") {
    out = {{"key", k.key()}, {"date", k.date("date")}};
    for (const char* f : {"cash", "bank", "wallet", "feed", "medicine", "machinery", "buildings", "land", "bank_loan"})
      if (auto v = k.amount(f, 0, 1e9)) out[f] = *v;
    json parties = json::array();
    if (b.contains("parties") && !b["parties"].is_null()) {
      if (!b["parties"].is_array() || b["parties"].size() > 200) throw k.bad();
      for (const auto& p : b["parties"]) {
        if (!p.is_object() || !p.contains("party_id") || !p["party_id"].is_string() || !p.contains("direction") ||
            !p["direction"].is_string())
          throw k.bad();
        const std::string dir = p["direction"].get<std::string>();
        if (dir != "owes_me" && dir != "i_owe") throw k.bad();
        parties.push_back({{"party_id", p["party_id"]}, {"amount", Checker{p}.required("amount", 0, 1e9, true)},
                           {"direction", dir}});
      }
    }
    out["parties"] = parties;
  } else if (action == "stock_count") {
    if (!b.contains("what") || (b["what"] != "feed" && b["what"] != "medicine")) throw k.bad();
    out = {{"key", k.key()}, {"date", k.date("date")}, {"what", b["what"]}, {"counted", k.required("counted", 0, 1e9)}};
  } else if (action == "depreciation") {
    out = {{"key", k.key()}, {"date", k.date("date")}, {"amount", k.required("amount", 0, 1e9, true)}};
  } else if (action == "base_values") {
    out = {{"calf", k.required("calf", 0, 1e8)}, {"heifer", k.required("heifer", 0, 1e8)},
           {"adult", k.required("adult", 0, 1e8)}};
  } else if (action == "lock") {
    if (!b.contains("through")) throw k.bad();
    out = {{"through", b["through"].is_null() ? json(nullptr) : json(k.date("through"))}};
  } else if (action == "close_year") {
    out = {{"year_end", k.date("year_end")}};
  } else {
    throw k.bad();
  }
  return {action, out};
}

void notInFuture(const std::string& date, const std::string& today) {
  if (date > today) throw api::invalidRequest("The date cannot be in the future.");
}

json postPeriod(Context& c, const PeriodIn& in) {
  Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  const std::string& farm = c.actor.farmId;
  ledger.ensureChart(farm);
  const json& b = in.body;
  const std::string today = farmToday(c);
  const std::string& user = c.actor.userId;
  if (in.action == "lock" || in.action == "close_year") {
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
  notInFuture(date, today);
  if (in.action == "opening") {
    Opening o{b["key"], date, {}, {}};
    for (const auto& [k, v] : b.items())
      if (v.is_number()) o.amounts.emplace_back(k, v.get<double>());
    for (const auto& p : b["parties"])
      o.parties.push_back({p["party_id"], p["amount"], p["direction"] == "owes_me"});
    return json{{"ok", true}, {"id", postOpening(ledger, c.repos.sql, farm, user, o)}};
  }
  if (in.action == "stock_count") {
    auto id = postStockCount(ledger, farm, user, b["key"], date, b["what"], b["counted"]);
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
  const int start = settings && (*settings)["m"].is_number() ? (*settings)["m"].get<int>() : 7;
  const auto year = accountingYear(farmToday(c), start < 1 || start > 12 ? 7 : start);
  auto closed = period.lastYearClosed(farm);
  return json{
      {"role", c.actor.role},
      {"lockedThrough", locked ? json(*locked) : json(nullptr)},
      {"baseValues", baseValues(c.repos.sql, farm)},
      {"inStore",
       {{"feed", fromCents(accountBalanceCents(c.repos.sql, farm, "1200"))},
        {"medicine", fromCents(accountBalanceCents(c.repos.sql, farm, "1210"))}}},
      {"parties", c.repos.sql.all(
                      "SELECT id, kind, name FROM fin_parties WHERE farm_id = ? AND is_active = 1 ORDER BY name, id",
                      {farm})},
      {"year", {{"from", year.from}, {"to", year.to}}},
      {"lastYearClosed", closed ? json(*closed) : json(nullptr)},
  };
}

std::string parseEntryId(const RequestParts& r) {
  auto it = r.params.find("id");
  if (it == r.params.end() || !isUuid(it->second)) throw api::invalidRequest("Invalid entry");
  return it->second;
}

json reverse(Context& c, const std::string& id) {
  Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  ledger.ensureChart(c.actor.farmId);
  const std::string today = farmToday(c);
  const RecordBy by{c.actor.farmId, c.actor.userId};
  // A record's entry is undone with its record, so the two never part.
  const Undone linked = undoLinkedRecord(ledger, by, id, today, isoMoment(c.repos.clock.nowMillis()));
  if (linked.handled) return json{{"ok", true}, {"id", linked.id ? json(*linked.id) : json(nullptr)}};
  const std::string rev = ledger.reverseEntry(c.actor.farmId, id, today, std::nullopt, c.actor.userId);
  return json{{"ok", true}, {"id", rev}};
}

}  // namespace

std::vector<api::Route> booksRoutes() {
  using api::Area;
  using api::Level;
  using api::RouteKind;
  return {
      api::route("POST", "/api/finance/entries/:id/reverse", RouteKind::Write,
                 api::needAccess(Area::Finance, Level::Manage),
                 api::makeHandler<std::string>(parseEntryId, reverse)),
      api::route("GET", "/api/finance/period", RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                 api::makeHandler<None>([](const RequestParts&) { return None{}; }, getPeriod)),
      api::route("POST", "/api/finance/period", RouteKind::Write, api::needAccess(Area::Finance, Level::Manage),
                 api::makeHandler<PeriodIn>(parsePeriod, postPeriod)),
  };
}

}  // namespace velmora::finance
