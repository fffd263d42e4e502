// Weighing an animal and reading its weights.
#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/herd/animal_service.h"
#include "core/herd/weight_gain.h"
#include "core/util/record_fields.h"

namespace velmora::herd {

namespace {
// At most this many weights are returned per animal; the query fetches one row more only so the
// oldest shown weight can have a gain.
constexpr int kWeightsShown = 50;
// Rows that arrived by sync may lack a date or a weight.
bool complete(const json& w) { return w["date"].is_string() && w["kg"].is_number(); }
}  // namespace

// Requires Herd record access and checks that the recorded-at time is valid and the date is not in
// the future. A client-supplied id makes the call replayable: if that id already exists for the
// same farm and animal, the id is returned and nothing is written. If it belongs to any other farm
// or animal, the call fails with 409.
std::string AnimalService::weigh(const api::Actor& actor, const WeightRecord& in) {
  api::requireAccess(actor, api::Area::Herd, api::Level::Record, "You cannot record weights. Ask the farm owner.");
  checkRecordedAt(in.recordedAt);
  checkNotFuture(in.date);
  const std::string& farmId = actor.farmId;
  // Scoping by farm_id means an animal of another farm is reported as not found rather than
  // weighed.
  if (!sql_.one("SELECT id FROM animals WHERE id = ? AND farm_id = ?", {in.animalId, farmId})) animalNotFound();
  if (in.id) {
    if (auto existing = sql_.one("SELECT farm_id, animal_id FROM animal_weights WHERE id = ?", {*in.id})) {
      if ((*existing)["farm_id"] == farmId && (*existing)["animal_id"] == in.animalId) return *in.id;
      throw api::apiError(409, "id_conflict", "This record id is already used.");
    }
  }
  const std::string id = in.id.value_or(ids_.newId());
  // kg passes through fields::storeRound, so, as the route test shows, a sent 402.26 is read back
  // as 402.3.
  sql_.run("INSERT INTO animal_weights (id, farm_id, animal_id, weighed_on, kg, method, created_by, created_at, "
           "recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, farmId, in.animalId, in.date, fields::storeRound(in.kg), in.method, actor.userId,
            isoMoment(clock_.nowMillis()), in.recordedAt});
  return id;
}

// Newest day first; within a day the latest entered comes first, so same-day weighings keep their
// entry order reversed.
json AnimalService::weights(const std::string& farmId, const std::string& animalId) {
  // One more than shown, so the oldest shown weight has its gain too.
  json rows = sql_.all(
      "SELECT id, weighed_on AS date, kg, method FROM animal_weights WHERE farm_id = ? AND animal_id = ? "
      "ORDER BY weighed_on DESC, created_at DESC LIMIT ?",
      {farmId, animalId, kWeightsShown + 1});
  json out = json::array();
  for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(kWeightsShown); ++i) {
    json w = rows[i];
    std::optional<long long> gain;
    // Each row's gain is measured from the next older row. With 51 rows fetched, the 50th shown
    // uses the 51st. With exactly 50, the oldest shown has no older row and its gain is null. A
    // row missing a date or kg gives no gain, either as the newer or the older end.
    if (i + 1 < rows.size() && complete(rows[i + 1]) && complete(w))
      gain = dailyGainGrams(rows[i + 1]["date"].get<std::string>(), rows[i + 1]["kg"].get<double>(),
                            w["date"].get<std::string>(), w["kg"].get<double>());
    // Null rather than absent, so every entry carries the key.
    w["gain_g_per_day"] = gain ? json(*gain) : json(nullptr);
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace velmora::herd
