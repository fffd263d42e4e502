// Animals leaving the register: taken out of the herd by a sale, cull or
// death (with its entry in the books), or deleted when entered in error.
#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/finance/postings.h"
#include "core/herd/animal_service.h"
#include "core/herd/vocab.h"

namespace velmora::herd {

using api::Area;
using api::Level;

namespace {

// The herd's own tables whose rows hang on an animal and go with it.
constexpr const char* kOwnHangingTables[] = {"animal_weights", "animal_scores"};

// The table name is pasted into the SQL text; the only caller passes the fixed kOwnHangingTables
// names.
long long countOwn(db::Sql& sql, const std::string& table, const std::string& animalId) {
  return (*sql.one("SELECT COUNT(*) AS n FROM " + table + " WHERE animal_id = ?", {animalId}))["n"].get<long long>();
}

}  // namespace

// Checks run in order: manage access, money access for a sale or cull, the timestamps, then 409
// already_exited for a status that has left the herd or an exit already in the books. The date
// defaults to the farm's today. A death is posted at 0 cents.
std::string AnimalService::exit(const api::Actor& actor, const ExitRecord& in) {
  api::requireAccess(actor, Area::Herd, Level::Manage, "Only someone who manages the herd can record a sale, cull or death.");
  if (in.event != "death")
    api::requireMoney(actor,
                      "Only someone who sees money can record a sale or cull: its price goes into the books. Ask the "
                      "farm owner.");
  checkRecordedAt(in.recordedAt);
  checkNotFuture(in.date);
  const std::string& farmId = actor.farmId;
  auto animal = sql_.one("SELECT tag_id, status FROM animals WHERE id = ? AND farm_id = ?", {in.animalId, farmId});
  if (!animal) throw api::apiErrorNoCode(404, "Animal not found");
  const std::string tag = (*animal)["tag_id"].is_string() ? (*animal)["tag_id"].get<std::string>() : "";
  const std::string status = (*animal)["status"].is_string() ? (*animal)["status"].get<std::string>() : "";
  if (hasLeftHerd(status))
    throw api::apiError(409, "already_exited",
                        "Animal " + tag + " has already left the herd (" + status +
                            "). Edit the animal if the record is wrong.");
  if (hasBookedExit(farmId, in.animalId))
    throw api::apiError(409, "already_exited",
                        "Animal " + tag +
                            " already has a sale or death in the books. Reverse that entry first if it was a mistake.");

  // The new status is also what the method returns.
  const std::string newStatus = statusAfter(in.event);
  const std::string date = in.date.value_or(farmToday(farmId));
  sql_.run("UPDATE animals SET status = ?, exit_on = ?, exit_reason = ?, recorded_at = COALESCE(?, recorded_at) "
           "WHERE id = ? AND farm_id = ?",
           {newStatus, date, in.reason, in.recordedAt, in.animalId, farmId});

  // A disposal whose entry was reversed in the books throws entry_reversed,
  // and the status change above goes back with the transaction.
  finance::Ledger ledger(sql_, clock_, ids_);
  finance::Postings postings(ledger);
  postings.animalDisposal({farmId, in.animalId, tag, date, actor.userId}, in.event,
                          in.event == "death" ? 0 : finance::toCents(in.amount), in.paidInto);
  return newStatus;
}

// Answers per table how many rows went with the animal, counted before anything is deleted. The
// ledger entries are reversed first. A refusal when another animal names it as sire or dam then
// rolls those reversals back too.
json AnimalService::remove(const api::Actor& actor, const std::string& animalId,
                           const std::optional<std::string>& recordedAt, const AnimalRowOwners& others) {
  api::requireAccess(actor, Area::Herd, Level::Manage);
  checkRecordedAt(recordedAt);
  const std::string& farmId = actor.farmId;
  auto animal = row(farmId, animalId);
  if (!animal) animalNotFound();
  const std::string tag = (*animal)["tag_id"].is_string() ? (*animal)["tag_id"].get<std::string>() : "";

  json removed = json::object();
  for (const char* table : kOwnHangingTables) removed[table] = countOwn(sql_, table, animalId);
  // Each other owner supplies its table name and its own count and remove.
  for (const auto& owner : others) removed[owner.table] = owner.count(sql_, animalId);

  finance::Ledger ledger(sql_, clock_, ids_);
  finance::Postings(ledger).reverseAnimalEntries({farmId, animalId, tag, farmToday(farmId), actor.userId});

  // Refused after the reversals on purpose: the refusal rolls them back too.
  if (sql_.one("SELECT id FROM animals WHERE farm_id = ? AND id <> ? AND (sire_id = ? OR dam_id = ?) LIMIT 1",
               {farmId, animalId, animalId, animalId}))
    throw api::apiError(409, "animal_in_use",
                        "Animal " + tag +
                            " cannot be deleted: another animal or a financial record still refers to it.");

  // Rows hanging on the animal are deleted before the animal row itself.
  for (const auto& owner : others) owner.remove(sql_, animalId);
  for (const char* table : kOwnHangingTables)
    sql_.run(std::string("DELETE FROM ") + table + " WHERE animal_id = ?", {animalId});
  sql_.run("DELETE FROM animals WHERE id = ? AND farm_id = ?", {animalId, farmId});
  return removed;
}

}  // namespace velmora::herd
