#pragma once
// The animal register. Owns `animals`, `animal_weights` and `animal_scores`;
// deleting an animal asks the owners of the rows that hang on it to remove
// them (animal_rows.h). Every write that moves money hands it to
// the ledger's postings inside the caller's transaction, so the animal and
// its entry stand or fall together.
#include <optional>
#include <string>
#include <string_view>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/herd/animal_records.h"
#include "core/herd/animal_rows.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::herd {

// A tag without its separators (- . / _ and blanks), so "PK-0121" and
// "PK0121" read alike; letter case still counts, as tags compare exactly.
// kTagKeySql is the same rule over the column `tag_id`.
std::string tagKey(std::string_view tag);
inline constexpr const char* kTagKeySql =
    "replace(replace(replace(replace(replace(tag_id, '-', ''), ' ', ''), '.', ''), '/', ''), '_', '')";

class AnimalService {
 public:
  AnimalService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // Reads. `status` none lists every status.
  json list(const std::string& farmId, const std::optional<std::string>& status);
  // The list written straight into a read's answer, as an array.
  void writeList(JsonOut& out, const std::string& farmId, const std::optional<std::string>& status);
  // The animal as `find` reads it, written into `out`; false (nothing
  // written) when it is not on the farm.
  bool writeOne(JsonOut& out, const std::string& farmId, const std::string& animalId);
  // The list's fields plus the parents' ids and tags; none when not on the farm.
  std::optional<json> find(const std::string& farmId, const std::string& animalId);
  // The first animal (oldest) whose tag equals `tag` regardless of case;
  // records from other devices name animals this way.
  std::optional<std::string> findIdByTagAnyCase(const std::string& farmId, const std::string& tag);
  std::optional<std::string> findIdByTag(const std::string& farmId, const std::string& tag);
  // id, tag_id, sex, dob, life_stage, parity, status of every animal, by tag.
  json listBrief(const std::string& farmId);
  void writeBrief(JsonOut& out, const std::string& farmId);
  // What breeding reads of every animal (or of one): id, tag_id, sex, dob,
  // life_stage, parity, status, breed and exit_on, by tag.
  json listBreedingFacts(const std::string& farmId, const std::optional<std::string>& animalId = std::nullopt);
  // The 50 latest weights, newest first, each with its gain over the next
  // older weight.
  json weights(const std::string& farmId, const std::string& animalId);

  // The animal of this farm with exactly this tag (the oldest when several).
  std::optional<std::string> idOfTag(const std::string& farmId, const std::string& tag);
  // Active animals of the farm, ordered by tag: `id` and `tag_id`.
  json activeTags(const std::string& farmId);
  // How many active animals of the farm are at this life stage.
  long long countActiveAt(const std::string& farmId, const std::string& lifeStage);
  // Sets both parents of an animal of this farm (none clears one).
  void setParents(const std::string& farmId, const std::string& animalId, const std::optional<std::string>& sireId,
                  const std::optional<std::string>& damId);

  // Writes; each answers the animal's id (or the weight's), a replay
  // answering the first one without writing.
  std::string add(const api::Actor& actor, const NewAnimal& in);
  // The animal after the change.
  json change(const api::Actor& actor, const AnimalChange& in);
  // The rows deleted with the animal, per table: the herd's own and those
  // each owner in `others` keeps.
  json remove(const api::Actor& actor, const std::string& animalId, const std::optional<std::string>& recordedAt,
              const AnimalRowOwners& others);
  std::string weigh(const api::Actor& actor, const WeightRecord& in);
  // The new status.
  std::string exit(const api::Actor& actor, const ExitRecord& in);

 private:
  std::string farmToday(const std::string& farmId);
  // 400 clock_ahead / "The date cannot be in the future." guards.
  void checkRecordedAt(const std::optional<std::string>& recordedAt);
  void checkNotFuture(const std::optional<std::string>& date);
  std::optional<std::string> resolveParent(const std::string& farmId, const char* which,
                                           const std::optional<std::string>& id, const std::optional<std::string>& tag);
  void refuseDuplicateTag(const std::string& farmId, const std::string& tag, const std::string& exceptId);
  bool hasBookedExit(const std::string& farmId, const std::string& animalId);
  void checkSupplier(const std::string& farmId, const NewAnimal& in);
  std::optional<json> row(const std::string& farmId, const std::string& animalId);

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// How many of `ids` are animals of this farm (each counted once).
std::size_t countOnFarm(db::Sql& sql, const std::string& farmId, const std::vector<std::string>& ids);
// Every animal in the file, whatever its farm (the start-up report).
long long countAll(db::Sql& sql);

// "Animal not found" (404 not_found).
[[noreturn]] void animalNotFound();
// The path's id must be a UUID: 400 invalid_request "Invalid animal".
std::string checkedAnimalId(const std::string& id);

}  // namespace velmora::herd
