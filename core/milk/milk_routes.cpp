/*
 * Maps the milk HTTP routes to parsers and answers. Each route pairs a parser, which turns the
 * request into a typed value and throws invalid_request on bad input, with a function that calls
 * MilkService or MilkBalance and shapes the JSON. Reads need milk view access; writes and the
 * photo read need record access. GET /api/milk/records streams its answer and pages it with a
 * "date|id" mark, and the days list reuses the records' span check and adds a length limit.
 */
#include "core/milk/milk_routes.h"

#include "core/api/api_error.h"
#include "core/milk/milk_balance.h"
#include "core/milk/milk_service.h"
#include "core/milk/photo_input.h"
#include "core/util/dates.h"
#include "core/util/ids.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::milk {

using api::Context;
using api::RequestParts;

namespace {

// Built for each request from the context's repositories; the services hold only references to
// them.
MilkService service(Context& c) { return MilkService(c.repos.sql, c.repos.clock, c.repos.ids); }
MilkBalance balances(Context& c) { return MilkBalance(c.repos.sql, c.repos.clock, c.repos.ids); }

// One message for any missing or bad day, so every such refusal looks the same.
[[noreturn]] void chooseDay() { throw api::invalidRequest("Choose a day."); }

// ---- GET /api/milk/records

struct Span {
  // Required, and it must be a record date.
  std::string since;
  // Optional; when given, it must not come before since.
  std::optional<std::string> until;
  std::optional<ListedAfter> after;  // the `next` of the page before
};

// A page's `next`: the date and id of its last record, as "date|id".
std::string pageMark(const ListedAfter& a) { return a.date + "|" + a.id; }

// No `after` means the first page. "2025-12-12|r1" gives date 2025-12-12 and id r1, while text
// without a bar has an empty id and is refused.
std::optional<ListedAfter> readPageMark(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto bar = text->find('|');
  const std::string date = text->substr(0, bar);
  const std::string id = bar == std::string::npos ? "" : text->substr(bar + 1);
  // Only ever compared with stored ids, as a parameter: any short text will do.
  if (!fields::isRecordDate(date) || id.empty() || id.size() > 128) throw api::invalidRequest("Check the page and try again.");
  return ListedAfter{date, id};
}

// Checks since first, then until, then their order, then the page mark.
Span parseSpan(const RequestParts& r) {
  auto since = r.queryValue("since");
  if (!since || !fields::isRecordDate(*since)) chooseDay();
  auto until = r.queryValue("until");
  if (until && !fields::isRecordDate(*until)) chooseDay();
  // A reversed span is refused; equal dates give a single day.
  if (until && *until < *since) throw api::invalidRequest("The start date is after the end date.");
  return {*since, until, readPageMark(r.queryValue("after"))};
}

// A list longer than a page says so: `next` names where the next page
// starts (pass it back as `after`), and is null on the last page.
void writeRecords(Context& c, const Span& s, JsonOut& out) {
  // The records go straight into `out` before it is known whether the list was cut, so truncated
  // and next come after the list.
  out.startObject();
  out.key("records");
  // Returns the last listed record when more remain, and nothing on the last page.
  const auto next = service(c).writeRecords(out, c.actor.farmId, s.since, s.until, s.after);
  out.field("truncated", next.has_value());
  out.key("next");
  if (next) out.text(pageMark(*next));
  else out.null();
  out.endObject();
}

// ---- GET /api/milk/days: the litres of each day of a span

struct DaySpan {
  std::string since, until;
};

// The days list needs both ends, where the records list can leave until open.
DaySpan parseDaySpan(const RequestParts& r) {
  const Span s = parseSpan(r);
  if (!s.until) chooseDay();
  // Per the tests, 366 days counting both ends pass and 367 are refused.
  if (daysBetween(s.since, *s.until) >= kMaxSumDays) throw api::invalidRequest("Choose at most 366 days.");
  return {s.since, *s.until};
}

json getDays(Context& c, const DaySpan& s) {
  json days = json::array();
  // Totals are in hundredths, so 975 is sent as 9.75 litres.
  for (const DayTotal& d : service(c).dailyTotals(c.actor.farmId, s.since, s.until))
    days.push_back({{"date", d.date}, {"litres", static_cast<double>(d.hundredths) / 100.0}, {"animals", d.animals}});
  return json{{"days", days}};
}

// ---- PUT /api/milk/records and POST /api/milk/save

json saveRows(Context& c, const std::vector<MilkRow>& rows) {
  const SaveCount n = service(c).save(c.actor, rows);
  return json{{"ok", true}, {"added", n.added}, {"replaced", n.replaced}};
}

std::vector<MilkRow> parseFullRows(const RequestParts& r) {
  // PUT takes the full row form and the photo's POST the short one; a missing body is handed on as
  // null JSON.
  return readMilkRows(r.body.value_or(json()), RowForm::Full, false);
}
std::vector<MilkRow> parseShortRows(const RequestParts& r) {
  return readMilkRows(r.body.value_or(json()), RowForm::Short, false);
}

// ---- /api/milk/balance

std::optional<std::string> parseDay(const RequestParts& r) {
  // An absent day is allowed, and getBalance then uses the farm's today.
  auto day = r.queryValue("day");
  if (day && !fields::isRecordDate(*day)) chooseDay();
  return day;
}

json getBalance(Context& c, const std::optional<std::string>& day) {
  auto b = balances(c);
  // The farm's today is computed only when the query names no day.
  return b.balance(c.actor.farmId, day ? *day : b.farmToday(c.actor.farmId));
}

DayUse parseDayUse(const RequestParts& r) {
  // Every problem in the body gets this one message.
  auto bad = [] { return api::invalidRequest("Enter litres as numbers (0 if none)."); };
  if (!r.body || !r.body->is_object()) throw bad();
  const json& b = *r.body;
  DayUse use;
  if (!b.contains("day") || !b["day"].is_string() || !fields::isRecordDate(b["day"].get<std::string>())) throw bad();
  use.day = b["day"];
  // Each of the three figures is required. A missing one gives nullopt and is refused, as is
  // anything below 0 or above 100000.
  for (auto [key, into] : {std::pair{"calves_l", &use.calves}, {"home_l", &use.home}, {"discarded_l", &use.discarded}}) {
    auto v = b.contains(key) ? fields::number(b[key]) : std::nullopt;
    if (!v || *v < 0 || *v > 100000) throw bad();
    *into = *v;
  }
  // A null note counts as none. The note is trimmed, and more than 200 UTF-16 units is refused; an
  // all-space note trims to empty, which saveDayUse stores as NULL.
  if (b.contains("note") && !b["note"].is_null()) {
    if (!b["note"].is_string()) throw bad();
    const std::string note = trim(b["note"].get<std::string>());
    if (utf16Length(note) > 200) throw bad();
    use.note = note;
  }
  return use;
}

// Answers with the balance recomputed from the just-saved row, so the client sees the new shrink
// and band.
json putBalance(Context& c, const DayUse& use) {
  auto b = balances(c);
  b.saveDayUse(c.actor, use);
  return b.balance(c.actor.farmId, use.day);
}

}  // namespace

std::vector<api::Route> milkRoutes() {
  using api::Area;
  using api::Level;
  using api::makeHandler;
  using api::RouteKind;
  // A factory, so each write route gets its own access check with the same refusal message.
  const auto records = [] { return api::needAccess(Area::Milk, Level::Record, kCannotRecordMilk); };
  // The photo read is a POST, yet its route kind is ReadPost rather than Write.
  return {
      api::route("GET", "/api/milk/records", RouteKind::Read, api::needAccess(Area::Milk, Level::View),
                 api::makeStreamHandler<Span>(parseSpan, writeRecords)),
      api::route("PUT", "/api/milk/records", RouteKind::Write, records(),
                 makeHandler<std::vector<MilkRow>>(parseFullRows, saveRows)),
      api::route("POST", "/api/milk/save", RouteKind::Write, records(),
                 makeHandler<std::vector<MilkRow>>(parseShortRows, saveRows)),
      api::route("GET", "/api/milk/balance", RouteKind::Read, api::needAccess(Area::Milk, Level::View),
                 makeHandler<std::optional<std::string>>(parseDay, getBalance)),
      api::route("PUT", "/api/milk/balance", RouteKind::Write, records(), makeHandler<DayUse>(parseDayUse, putBalance)),
      api::route("POST", "/api/milk/read-image", RouteKind::ReadPost, records(),
                 makeHandler<Photo>(parsePhoto, readPhoto)),
      api::route("GET", "/api/milk/days", RouteKind::Read, api::needAccess(Area::Milk, Level::View),
                 makeHandler<DaySpan>(parseDaySpan, getDays)),
  };
}

}  // namespace velmora::milk
