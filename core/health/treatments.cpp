/*
 * Records one treatment as a `health_events` row. TreatmentRecorder::record opens the record
 * through openRecord, then checks the event type, the cost and how it was paid, the withdrawal
 * days and every date, and builds the detail notes. Only after all these checks does it look for a
 * replay of a client-given id and insert the row, with the incomplete-record flag from
 * missingTreatmentFields added to the notes. A positive cost needs an actor who sees money;
 * costPaid decides how it is paid, and it is posted to the ledger once, after the insert.
 */
#include "core/health/treatments.h"

#include <array>
#include <cmath>

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/finance/parties.h"
#include "core/finance/postings.h"
#include "core/health/detail_notes.h"
#include "core/health/health_record.h"
#include "core/health/withdrawal.h"
#include "core/util/future_day.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::health {

namespace {

// Whole days 0 to 3650: a number, or text of 1 to 4 digits. Empty is none.
std::optional<int> withdrawalDays(const json& input, const char* key) {
  if (!input.contains(key) || input[key].is_null()) return std::nullopt;
  const json& v = input[key];
  if (v.is_string()) {
    const std::string t = trim(v.get<std::string>());
    if (t.empty()) return std::nullopt;
    // Text longer than four characters, or holding anything but digits, is refused; "3651" passes
    // this test and is refused by the cap below.
    if (t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos) fields::refuse(key);
    const int n = std::stoi(t);
    if (n > 3650) fields::refuse(key);
    return n;
  }
  auto n = fields::number(v);
  // A JSON number must be whole and within 0 to 3650, so 2.5, -1 and true are all refused; numeric
  // text was handled above.
  if (!v.is_number() || !n || *n != std::floor(*n) || *n < 0 || *n > 3650) fields::refuse(key);
  return static_cast<int>(*n);
}

// A cost counts as given unless it is absent, null or text that trims to nothing, so a cost of 0
// is given and keeps "cost" out of the flag.
bool costGivenIn(const json& input) {
  if (!input.contains("cost") || input["cost"].is_null()) return false;
  return !(input["cost"].is_string() && trim(input["cost"].get<std::string>()).empty());
}

// Joins with a bare comma, e.g. {"dose","cost"} gives "dose,cost", as the flag shows it.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return out;
}

}  // namespace

// Each check tests whether fieldText yields a value for the key, and the order of the checks is
// the order the flag lists them. A withdrawal counts only when milk or meat days read as a
// non-zero number, or when any withdrawal end date is given. For example, milk_withdrawal_days 0
// with no end date still adds "withdrawal (milk or meat)".
std::vector<std::string> missingTreatmentFields(const json& input, bool costGiven) {
  std::vector<std::string> out;
  if (!fieldText(input, "drug")) out.push_back("drug");
  if (!fieldText(input, "dose")) out.push_back("dose");
  if (!fieldText(input, "administered_by")) out.push_back("administered_by");
  if (!costGiven) out.push_back("cost");
  auto days = [&](const char* k) {
    auto t = fieldText(input, k);
    auto n = t ? fields::number(*t) : std::nullopt;
    return n && *n != 0;
  };
  if (!days("milk_withdrawal_days") && !days("meat_withdrawal_days") && !fieldText(input, "withdrawal_end_date"))
    out.push_back("withdrawal (milk or meat)");
  return out;
}

namespace {

// How a treatment's cost was paid: cash unless the record says; on credit
// it is owed to a supplier of this farm, never to nobody or to someone on
// another farm.
struct CostPaid {
  std::string with = "cash";
  // Set only when paid_from is credit and the supplier was found on the actor's farm.
  std::optional<std::string> supplierId;
};

CostPaid costPaid(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId, const json& input) {
  static constexpr std::array<std::string_view, 4> kPaidWith{"cash", "bank", "wallet", "credit"};
  const fields::Reader r(input);
  // paid_from must be one of the four ways and defaults to cash; only credit goes on to need a
  // supplier.
  const std::string with = r.oneOf("paid_from", kPaidWith, "cash");
  if (with != "credit") return {with, std::nullopt};
  const auto supplier = r.optId("supplier_id");
  if (!supplier) throw api::invalidRequest("Buying on credit needs a supplier");
  // The supplier is looked up under the actor's farm, so a party id from another farm is refused
  // with the same 400 as an unknown one.
  if (!finance::Parties(sql, clock, ids).find(farmId, *supplier))
    throw api::invalidRequest("That supplier is not on this farm.");
  return {with, supplier};
}

}  // namespace

json TreatmentRecorder::record(const api::Actor& actor, const json& raw) {
  const OpenedRecord opened = openRecord(sql_, clock_, actor, raw, "You cannot record health events. Ask the farm owner.");
  const json& input = opened.input;
  const RecordHeader& header = opened.header;
  const RecordAnimal& animal = opened.animal;
  const std::string& farmId = actor.farmId;
  // The farm's own zone decides which local day "today" is when no date is given.
  const FarmTime time(farmZone(sql_, farmId));

  std::string eventType = "treatment";
  if (input.contains("event_type") && !input["event_type"].is_null()) {
    const auto t = limitedText(input, "event_type", 50);
    if (!t) {
      // When limitedText yields nothing, typed text such as spaces is refused, while an empty
      // string leaves the type as "treatment".
      const bool blank = input["event_type"].is_string() && !input["event_type"].get<std::string>().empty();
      if (blank) throw api::apiErrorNoCode(400, "event_type is required");
    } else {
      eventType = *t;
    }
  }
  const bool costGiven = costGivenIn(input);
  const std::optional<double> cost = costGiven ? std::optional(fields::storeRound(*fields::number(input["cost"])))
                                               : std::nullopt;
  if (cost && *cost > 0)
    api::requireMoney(actor,
                      "Only someone who sees money can enter what a treatment cost. Leave the cost empty, or ask the "
                      "farm owner.");
  // A zero or absent cost skips costPaid entirely, so paid_from and supplier_id are then not
  // checked.
  const CostPaid paid = cost && *cost > 0 ? costPaid(sql_, clock_, ids_, farmId, input) : CostPaid{};

  // These calls only refuse bad days; the days reach the record through the detail notes, which
  // carry both keys.
  withdrawalDays(input, "milk_withdrawal_days");
  withdrawalDays(input, "meat_withdrawal_days");
  DetailPairs pairs;
  for (const char* key : kTreatmentDetailKeys) {
    auto v = limitedText(input, key, 300);
    if (v) pairs.emplace_back(key, *v);
  }
  const auto freeNote = limitedText(input, "notes", 4000);
  auto notes = writeDetailNotes(pairs, freeNote);
  const auto missing = missingTreatmentFields(input, costGiven);
  // The day given is not in the future; the withdrawal's end and the
  // follow-up lie after it, within the longest withdrawal a record may hold.
  const std::string date = fieldText(input, "date").value_or(time.dateOf(clock_.nowMillis()));
  refuseFutureDay(date, latestRecordDay(clock_.nowMillis()));
  const auto endDate = fieldText(input, "withdrawal_end_date");
  refuseDayAfter("withdrawal_end_date", endDate, date, kLongestWithdrawalDays);
  refuseDayAfter("followup_date", fieldText(input, "followup_date"), date, kLongestWithdrawalDays);

  const json answerBase{{"animal_id", animal.id}, {"animal_tag", animal.tag}, {"farm_id", farmId}};
  // The replay check runs after every field check, so a retried body that no longer passes is
  // still refused. A replay is decided by id, farm and animal alone, not by comparing the rest of
  // the body.
  if (header.id) {
    if (auto existing = sql_.one("SELECT farm_id, animal_id FROM health_events WHERE id = ?", {*header.id})) {
      if ((*existing)["farm_id"] == farmId && (*existing)["animal_id"] == animal.id) {
        json a = answerBase;
        a["id"] = *header.id;
        a["replayed"] = true;
        a["warnings"] = json::array();
        return a;
      }
      // An id already used on another farm or animal is a conflict and writes nothing.
      throw api::apiError(409, "id_conflict", kIdConflict);
    }
  }
  // A fresh id is drawn only when the caller gave none.
  const std::string id = header.id.value_or(ids_.newId());
  // The flag joins the notes in the same write, after the free note.
  if (!missing.empty()) {
    const std::string flag = "incomplete_record: " + joined(missing);
    // The flag follows the details and free note with the same " | " separator, or stands alone
    // when there are no notes.
    notes = notes ? *notes + " | " + flag : flag;
  }
  sql_.run("INSERT INTO health_events (id, farm_id, animal_id, event_type, date, cost, withdrawal_end_date, notes, "
           "created_by, created_at, recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, farmId, animal.id, eventType, date, cost, endDate, notes, actor.userId, isoMoment(clock_.nowMillis()),
            header.recordedAt});
  // Posting only follows a positive cost, in whole cents, tied to the new event's id and type, so
  // a zero cost leaves the books untouched.
  if (cost && *cost > 0) {
    finance::Ledger ledger(sql_, clock_, ids_);
    finance::Postings postings(ledger);
    postings.treatmentCost({farmId, animal.id, animal.tag, date, actor.userId}, finance::toCents(*cost), eventType, id,
                           paid.with,
                           paid.supplierId);
  }
  json a = answerBase;
  a["id"] = id;
  a["replayed"] = false;
  a["warnings"] = missing;
  return a;
}

}  // namespace velmora::health
