/*
 * Stores a buyer's rate cards keyed by farm, party and effective day, lists them, and finds the
 * card in force on a day. save replaces a card already dated that day or inserts a new one.
 * inForce picks the newest card dated on or before the day and fills defaults for missing fields.
 */
#include "core/milk/rate_cards.h"

#include "core/api/api_error.h"
#include "core/util/json_out.h"

namespace velmora::milk {

namespace {

// Used when a card gives no standard TS, or stores one that is zero or negative.
constexpr double kDefaultStandardTs = 13;

// Anything that is not a number, null included, counts as absent.
std::optional<double> optNumber(const json& v) {
  if (v.is_number()) return v.get<double>();
  return std::nullopt;
}

// Ties on effective_from go to the latest created row, then to id.
constexpr const char* kNewestOnOrBefore =
    "SELECT basis, base_rate, standard_ts, standard_fat, standard_snf, fat_rate, snf_rate, cycle "
    "FROM milk_buyer_terms WHERE farm_id = ? AND party_id = ? AND effective_from <= ? "
    "ORDER BY effective_from DESC, created_at DESC, id LIMIT 1";

}  // namespace

void RateCards::save(const std::string& farmId, const std::string& user, const CardInput& in) {
  // A fat_snf card must name both standard figures; other bases may leave them empty.
  if (in.basis == "fat_snf" && (!in.standardFat || !in.standardSnf))
    throw api::invalidRequest("Enter the standard fat and SNF the buyer prices against.");
  // A card saved without a standard TS stores the default 13.
  const double ts = in.standardTs.value_or(kDefaultStandardTs);
  const db::Value note = in.note && !in.note->empty() ? db::Value(*in.note) : db::Value();
  // A card with the same party and effective day is replaced in place; if several such rows exist,
  // the earliest created is updated.
  auto same = sql_.one("SELECT id FROM milk_buyer_terms WHERE farm_id = ? AND party_id = ? AND effective_from = ? "
                       "ORDER BY created_at, id LIMIT 1",
                       {farmId, in.partyId, in.effectiveFrom});
  if (same) {
    sql_.run("UPDATE milk_buyer_terms SET basis = ?, base_rate = ?, standard_ts = ?, standard_fat = ?, "
             "standard_snf = ?, fat_rate = ?, snf_rate = ?, cycle = ?, note = ? WHERE id = ?",
             {in.basis, in.baseRate, ts, in.standardFat, in.standardSnf, in.fatRate, in.snfRate, in.cycle, note,
              (*same)["id"].get<std::string>()});
    return;
  }
  sql_.run("INSERT INTO milk_buyer_terms (id, farm_id, party_id, effective_from, basis, base_rate, standard_ts, "
           "standard_fat, standard_snf, fat_rate, snf_rate, cycle, note, created_by, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {ids_.newId(), farmId, in.partyId, in.effectiveFrom, in.basis, in.baseRate, ts, in.standardFat,
            in.standardSnf, in.fatRate, in.snfRate, in.cycle, note, user, isoMoment(clock_.nowMillis())});
}

void RateCards::writeList(JsonOut& out, const std::string& farmId) {
  db::writeRows(out, sql_,
      "SELECT id, party_id, effective_from, basis, base_rate, standard_ts, standard_fat, standard_snf, fat_rate, "
      "snf_rate, cycle, note FROM milk_buyer_terms WHERE farm_id = ? ORDER BY party_id, effective_from DESC, id",
      {farmId});
}

std::optional<RateCard> RateCards::inForce(const std::string& farmId, const std::string& partyId,
                                           const std::string& day) {
  auto row = sql_.one(kNewestOnOrBefore, {farmId, partyId, day});
  if (!row) return std::nullopt;
  const json& r = *row;
  RateCard c;
  // A missing basis reads as "litre" and a missing base rate as 0.
  c.basis = r["basis"].is_string() ? r["basis"].get<std::string>() : "litre";
  c.baseRate = optNumber(r["base_rate"]).value_or(0);
  c.standardTs = optNumber(r["standard_ts"]).value_or(kDefaultStandardTs);
  // A stored 0 or a negative value reads as 13, like a missing one.
  if (c.standardTs <= 0) c.standardTs = kDefaultStandardTs;
  c.standardFat = optNumber(r["standard_fat"]);
  c.standardSnf = optNumber(r["standard_snf"]);
  c.fatRate = optNumber(r["fat_rate"]);
  c.snfRate = optNumber(r["snf_rate"]);
  return c;
}


}  // namespace velmora::milk
