// POST /api/finance/entries: milk sold, money in and money out as typed on
// the Finance screens.
#include <initializer_list>

#include "core/api/api_error.h"
#include "core/finance/books_routes.h"
#include "core/finance/ledger.h"
#include "core/finance/route_input.h"
#include "core/finance/typed_entries.h"
#include "core/util/future_day.h"
#include "core/util/record_fields.h"

namespace velmora::finance {

using api::Context;
using api::RequestParts;

namespace {

// Every field-level parse failure returns this one message. The tests show it for an unknown
// action, a malformed key or date, an amount out of range, a bad choice and an over-long note.
constexpr const char* kBadEntry = "Please check the amount, date and choices and try again.";

using Names = std::initializer_list<const char*>;
// The places money can be put into or paid from. Both money_in's "into" and "paid_now_with" use
// this list, so "credit" is refused for them.
constexpr Names kMoney{"cash", "bank", "wallet"};
// Upper bounds, in litres and rupees, passed to the decimal reader. For example, an amount of
// 100000001 or 100001 litres is refused.
constexpr double kMaxLitres = 100000, kMaxRate = 100000, kMaxAmount = 100000000;

// A named party as sent (trimmed); empty text names none. Whether it is on
// the farm is the run's question.
std::optional<std::string> partyNamed(const fields::Reader& f, const char* key) {
  // The id is read as text of at most 64 characters. Blank text is turned into no party, so an
  // empty party field is not treated as an unknown person.
  auto id = f.optText(key, 64);
  if (!id || id->empty()) return std::nullopt;
  return id;
}

// Which fields are read depends on the action. Milk sales take litres, rate, buyer and "paid". The
// other two actions take an amount in cents, an optional party and a note of at most 200
// characters.
TypedEntry readEntry(const json& body) {
  const fields::Reader f(body);
  TypedEntry e;
  e.action = f.oneOf("action", Names{"milk_sale", "money_in", "money_out"});
  e.key = f.id("key");
  e.date = f.date("date");
  if (e.action == "milk_sale") {
    // Litres allow three decimals, with a minimum of 0.001. Rate allows two decimals, with a
    // minimum of 0.01.
    e.litres = f.decimal("litres", 3, 0.001, kMaxLitres);
    e.rate = f.decimal("rate", 2, 0.01, kMaxRate);
    e.partyId = partyNamed(f, "buyer_id");
    e.paid = f.oneOf("paid", Names{"account", "cash", "bank", "wallet"});
  } else {
    // The amount is checked as a decimal with two places and then turned into whole cents.
    e.amount = toCents(f.decimal("amount", 2, 0.01, kMaxAmount));
    e.partyId = partyNamed(f, "party_id");
    e.note = f.optNote("note", 200).value_or("");
    if (e.action == "money_in") {
      e.into = f.oneOf("into", kMoney);
      e.reason = f.oneOf("reason", Names{"buyer_paid", "buyer_advance", "manure", "other_income", "own_money", "loan_taken"});
    } else {
      e.paid = f.oneOf("paid", Names{"cash", "bank", "wallet", "credit"});
      // The reason is read as free text of 1 to 40 characters and then checked against the
      // money-out list. For example, "tea" is refused with the generic message.
      e.reason = f.text("reason", 1, 40);
      if (!isMoneyOutReason(e.reason)) fields::refuse("reason");
      if (const auto back = f.optDecimal("advance_back", 2, 0, kMaxAmount)) e.advanceBack = toCents(*back);
    }
  }
  // paid_now and paid_now_with apply to milk sales and money out. They are never read for money
  // in.
  if (e.action != "money_in") {
    if (const auto now = f.optDecimal("paid_now", 2, 0, kMaxAmount)) e.paidNow = toCents(*now);
    if (f.has("paid_now_with")) e.paidNowWith = f.oneOf("paid_now_with", kMoney);
  }
  return e;
}

TypedEntry parseEntry(const RequestParts& r) {
  // A missing body, or a body that is not a JSON object, fails before any field is read.
  if (!r.body || !r.body->is_object()) throw api::invalidRequest(kBadEntry);
  // The parse runs through readBody with the generic message. The tests show that field failures
  // reach the caller as that message.
  return readBody(kBadEntry, [&] { return readEntry(*r.body); });
}

// The named party must be on the farm, and of the kind the entry takes.
std::optional<PartyRef> checkedParty(Context& c, const TypedEntry& e) {
  if (!e.partyId) return std::nullopt;
  // The id is matched without regard to case. The party's stored id, kind and name are returned,
  // so later steps use the stored spelling.
  auto row = c.repos.sql.one("SELECT id, kind, name FROM fin_parties WHERE farm_id = ? AND lower(id) = lower(?)",
                             {c.actor.farmId, *e.partyId});
  if (!row) throw api::invalidRequest("That person is not on this farm.");
  // An empty kind means this action and reason take no party at all. Naming one is then refused.
  const std::string taken = partyKindTaken(e);
  if (taken.empty()) throw api::invalidRequest("This entry does not take a person.");
  if ((*row)["kind"] != taken) throw api::invalidRequest("Choose a " + partyKindWord(taken) + " for this entry.");
  return PartyRef{(*row)["id"], (*row)["kind"], (*row)["name"]};
}

json postTyped(Context& c, const TypedEntry& e) {
  Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  const std::string& farm = c.actor.farmId;
  ledger.ensureChart(farm);
  // The replay check runs before the date and lock checks. Reposting the same key therefore
  // returns the first id even after its day has been closed. Keys from this screen are stored with
  // a "ui:" prefix.
  if (auto found = ledger.entryForKey(farm, "ui:" + e.key)) return json{{"ok", true}, {"id", *found}};
  // Dates after latestRecordDay are refused. The tests show that the day after the clock's day is
  // accepted and the day after that is not.
  refuseFutureDay(e.date, latestRecordDay(c.repos.clock.nowMillis()));
  const auto party = checkedParty(c, e);
  // The typed entry is turned into ledger lines here. Rule errors such as an over-large amount
  // paid now are raised at this step.
  const PostIn post = buildTypedEntry(e, party, farm, c.actor.userId);
  return json{{"ok", true}, {"id", ledger.postEntry(post)}};
}

}  // namespace

// The route is a write route and needs Record level access to the Finance area.
std::vector<api::Route> entryRoutes() {
  return {api::route("POST", "/api/finance/entries", api::RouteKind::Write,
                     api::needAccess(api::Area::Finance, api::Level::Record),
                     api::makeHandler<TypedEntry>(parseEntry, postTyped))};
}

}  // namespace velmora::finance
