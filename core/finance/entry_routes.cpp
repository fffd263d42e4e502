// POST /api/finance/entries: milk sold, money in and money out as typed on
// the Finance screens.
#include <cmath>
#include <set>

#include "core/api/api_error.h"
#include "core/finance/books_routes.h"
#include "core/finance/ledger.h"
#include "core/finance/route_input.h"
#include "core/finance/typed_entries.h"
#include "core/util/ids.h"
#include "core/util/text.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

constexpr const char* kBadEntry = "Please check the amount, date and choices and try again.";

api::ApiError bad() { return api::invalidRequest(kBadEntry); }

struct Fields {
  const json& b;
  std::string text(const char* k, const std::set<std::string>& allowed) const {
    if (!b.contains(k) || !b[k].is_string() || !allowed.count(b[k].get<std::string>())) throw bad();
    return b[k].get<std::string>();
  }
  // Absent or null reads as none; otherwise within [lo, hi], above lo when open.
  std::optional<double> amount(const char* k, double lo, double hi, bool openLow) const {
    if (!b.contains(k) || b[k].is_null()) return std::nullopt;
    auto v = number(b[k]);
    if (!v || !std::isfinite(*v) || *v < lo || *v > hi || (openLow && *v <= lo)) throw bad();
    return v;
  }
  double required(const char* k, double lo, double hi) const {
    auto v = amount(k, lo, hi, true);
    if (!v) throw bad();
    return *v;
  }
  std::optional<std::string> party(const char* k) const {
    if (!b.contains(k) || b[k].is_null()) return std::nullopt;
    if (!b[k].is_string()) throw bad();
    const std::string id = trim(b[k].get<std::string>());
    if (id.empty()) return std::nullopt;
    return id;
  }
};

const std::set<std::string> kMoney{"cash", "bank", "wallet"};

TypedEntry parseEntry(const RequestParts& r) {
  if (!r.body || !r.body->is_object()) throw bad();
  const json& b = *r.body;
  const Fields f{b};
  TypedEntry e;
  e.action = f.text("action", {"milk_sale", "money_in", "money_out"});
  if (!b.contains("key") || !b["key"].is_string() || !isUuid(b["key"].get<std::string>())) throw bad();
  e.key = b["key"].get<std::string>();
  if (!b.contains("date") || !b["date"].is_string() || !isDate(b["date"].get<std::string>())) throw bad();
  e.date = b["date"].get<std::string>();
  if (e.action == "milk_sale") {
    e.litres = f.required("litres", 0, 100000);
    e.rate = f.required("rate", 0, 100000);
    e.partyId = f.party("buyer_id");
    e.paid = f.text("paid", {"account", "cash", "bank", "wallet"});
  } else {
    e.amount = f.required("amount", 0, 100000000);
    e.partyId = f.party("party_id");
    if (b.contains("note") && !b["note"].is_null()) {
      if (!b["note"].is_string()) throw bad();
      e.note = trim(b["note"].get<std::string>());
      if (utf16Length(e.note) > 200 || !isCleanUtf8(e.note) || !isNoteText(e.note)) throw bad();
    }
    if (e.action == "money_in") {
      e.into = f.text("into", kMoney);
      e.reason = f.text("reason", {"buyer_paid", "buyer_advance", "manure", "other_income", "own_money", "loan_taken"});
    } else {
      e.paid = f.text("paid", {"cash", "bank", "wallet", "credit"});
      if (!b.contains("reason") || !b["reason"].is_string() || !isMoneyOutReason(b["reason"].get<std::string>()))
        throw bad();
      e.reason = b["reason"].get<std::string>();
      e.advanceBack = f.amount("advance_back", 0, 100000000, false);
    }
  }
  if (e.action != "money_in") {
    e.paidNow = f.amount("paid_now", 0, 100000000, false);
    if (b.contains("paid_now_with") && !b["paid_now_with"].is_null()) e.paidNowWith = f.text("paid_now_with", kMoney);
  }
  return e;
}

// The named party must be on the farm, and of the kind the entry takes.
std::optional<PartyRef> checkedParty(Context& c, const TypedEntry& e) {
  if (!e.partyId) return std::nullopt;
  auto row = c.repos.sql.one("SELECT id, kind, name FROM fin_parties WHERE farm_id = ? AND lower(id) = lower(?)",
                             {c.actor.farmId, *e.partyId});
  if (!row) throw api::invalidRequest("That person is not on this farm.");
  const std::string taken = partyKindTaken(e);
  if (taken.empty()) throw api::invalidRequest("This entry does not take a person.");
  if ((*row)["kind"] != taken) throw api::invalidRequest("Choose a " + partyKindWord(taken) + " for this entry.");
  return PartyRef{(*row)["id"], (*row)["kind"], (*row)["name"]};
}

json postTyped(Context& c, const TypedEntry& e) {
  Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  const std::string& farm = c.actor.farmId;
  ledger.ensureChart(farm);
  if (auto found = ledger.entryForKey(farm, "ui:" + e.key)) return json{{"ok", true}, {"id", *found}};
  // A PC whose clock runs a little behind still takes tomorrow's date.
  if (e.date > utcDate(c.repos.clock.nowMillis() + 24LL * 60 * 60 * 1000))
    throw api::invalidRequest("The date cannot be in the future.");
  const auto party = checkedParty(c, e);
  const PostIn post = buildTypedEntry(e, party, farm, c.actor.userId);
  return json{{"ok", true}, {"id", ledger.postEntry(post)}};
}

}  // namespace

std::vector<api::Route> entryRoutes() {
  return {api::route("POST", "/api/finance/entries", api::RouteKind::Write,
                     api::needAccess(api::Area::Finance, api::Level::Record),
                     api::makeHandler<TypedEntry>(parseEntry, postTyped))};
}

}  // namespace velmora::finance
