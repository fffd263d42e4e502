/*
 * Reads the rows of a milk save from a JSON body into MilkRow values and checks them. readMilkRows
 * checks the body's shape and row count, then readRow checks each field in turn. The first failure
 * throws the generic incomplete-lines error, so a caller gets either every row or an exception.
 * checkMilkRows then applies the checks that need the whole list, in order: future dates, repeated
 * slots, repeated ids. It is meant to run after reading and before any lookup.
 */
#include "core/milk/milk_rows.h"

#include <cmath>
#include <unordered_set>

#include "core/api/api_error.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"

namespace velmora::milk {

namespace {

// One day in milliseconds, used to allow dates up to tomorrow.
constexpr Millis kDay = 86400000;

// Every field-level failure throws this same 400, so the response never says which field or row
// failed.
[[noreturn]] void incomplete() { throw api::invalidRequest("Some lines are not complete. Check them and try again."); }

// A key holding JSON null counts as absent, so optional fields may be sent as null.
bool given(const json& r, const char* key) { return r.contains(key) && !r[key].is_null(); }

// An absent field gives nullopt. A present value that is not a number or lies outside [min, max]
// is refused. The range is checked on the unrounded value, and storeRound is applied afterwards.
std::optional<double> optNumber(const json& r, const char* key, double min, double max) {
  if (!given(r, key)) return std::nullopt;
  auto n = fields::number(r[key]);
  if (!n || *n < min || *n > max) incomplete();
  return fields::storeRound(*n);
}

// Accepts only a string that isUuid approves and returns it lower-cased, so ids in any case
// compare and store alike.
std::string idText(const json& v) {
  if (!v.is_string() || !isUuid(v.get<std::string>())) incomplete();
  return toLower(v.get<std::string>());
}

MilkRow readRow(const json& r, RowForm form, bool withRecordedAt) {
  if (!r.is_object()) incomplete();
  MilkRow row;
  // An id is read only in full form, so short rows never carry one.
  if (form == RowForm::Full && given(r, "id")) row.id = idText(r["id"]);
  // A present but null animal_id still reaches idText, which refuses it because it is not a
  // string.
  if (!r.contains("animal_id")) incomplete();
  row.animalId = idText(r["animal_id"]);
  if (!r.contains("date") || !r["date"].is_string() || !fields::isRecordDate(r["date"].get<std::string>()))
    incomplete();
  row.date = r["date"].get<std::string>();
  // A named session must be one of kSessions. A missing session keeps the morning default in full
  // form but is refused in short form.
  if (given(r, "session")) {
    if (!r["session"].is_string()) incomplete();
    row.session = r["session"].get<std::string>();
    bool known = false;
    for (const char* s : kSessions) known = known || row.session == s;
    if (!known) incomplete();
  } else if (form == RowForm::Short) {
    incomplete();
  }
  // Litres are rounded to hundredths (halves upward) before the range is
  // checked, so 0.004 L is refused as nothing and 60.004 L is 60 L.
  auto litres = given(r, "litres") ? fields::number(r["litres"]) : std::nullopt;
  if (!litres) incomplete();
  row.litres = fields::storeRound(*litres);
  if (row.litres < 0.01 || row.litres > kMaxLitres) incomplete();
  if (form == RowForm::Full) {
    row.fatPct = optNumber(r, "fat_pct", 0, 20);
    row.proteinPct = optNumber(r, "protein_pct", 0, 20);
    if (given(r, "scc")) {
      auto n = fields::number(r["scc"]);
      // scc must be a whole number from 0 to 10,000,000. A value such as 1.5 fails the floor
      // comparison.
      if (!n || *n != std::floor(*n) || *n < 0 || *n > 10000000) incomplete();
      row.scc = static_cast<long long>(*n);
    }
  }
  // recorded_at is trimmed, parsed as a moment and stored again as ISO UTC text through isoMoment.
  if (withRecordedAt && given(r, "recorded_at")) {
    if (!r["recorded_at"].is_string()) incomplete();
    auto at = fields::parseMoment(trim(r["recorded_at"].get<std::string>()));
    if (!at) incomplete();
    row.recordedAt = isoMoment(*at);
  }
  return row;
}

}  // namespace

std::vector<MilkRow> readMilkRows(const json& body, RowForm form, bool withRecordedAt) {
  if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) incomplete();
  const json& rows = body["rows"];
  // An empty list and a list longer than kMaxRows are both refused before any row is read.
  if (rows.empty() || rows.size() > kMaxRows) incomplete();
  std::vector<MilkRow> out;
  out.reserve(rows.size());
  for (const json& r : rows) out.push_back(readRow(r, form, withRecordedAt));
  return out;
}

// Joins the parts with '|'. MilkRow always holds a session, morning by default, so keys built from
// rows never have an empty session.
std::string slotKey(const std::string& animalId, const std::string& date, const std::string& session) {
  return animalId + '|' + date + '|' + session;
}

void checkMilkRows(const std::vector<MilkRow>& rows, Millis now) {
  // Dates are YYYY-MM-DD text, so string comparison orders them. Any moment of a UTC day D gives
  // `latest` = D + 1, and only rows dated after that are refused.
  const std::string latest = utcDate(now + kDay);
  for (const auto& r : rows)
    if (r.date > latest) throw api::invalidRequest("A date is in the future.");
  // Each check loops over every row before the next check starts, so a future date is reported
  // ahead of a repeated slot, and a repeated slot ahead of a repeated id.
  std::unordered_set<std::string> slots, ids;
  for (const auto& r : rows)
    if (!slots.insert(slotKey(r.animalId, r.date, r.session)).second)
      throw api::invalidRequest("The same animal and milking is listed twice.");
  // Rows without an id are skipped, so only ids the caller chose must be distinct.
  for (const auto& r : rows)
    if (r.id && !ids.insert(*r.id).second) throw api::invalidRequest("The same record id is listed twice.");
}

}  // namespace velmora::milk
