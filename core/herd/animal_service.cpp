/*
 * Reads and writes the animal register over one db::Sql handle, using the clock for time checks
 * and the id source for new ids. Writes check access and dates first, then resolve parents by id
 * or tag and refuse duplicate tags. They then insert or update the animals row, and a new animal's
 * purchase or birth goes to the ledger's postings through the same handle. Reads share column
 * lists, so the list, one animal and the brief view agree, and one animal's output turns each
 * parent's tag into an object or null. Free functions count animals on a farm or in the whole
 * file.
 */
#include "core/herd/animal_service.h"

#include <set>

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/farm/farm_service.h"
#include "core/finance/parties.h"
#include "core/finance/postings.h"
#include "core/herd/vocab.h"
#include "core/util/future_day.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"

namespace velmora::herd {

using api::Area;
using api::Level;

namespace {

// One day in milliseconds: the slack allowed for a device clock that runs ahead.
constexpr Millis kDay = 86400000;
// Columns shared by the list and by one animal. kOneAnimal appends four more, so a one-animal row
// is this list plus sire_id, dam_id, sire_tag and dam_tag.
constexpr const char* kListColumns =
    "a.id, a.farm_id, a.tag_id, a.breed, a.sex, a.life_stage, a.dob, a.status, a.parity, a.notes, a.created_at";

// 409 with code duplicate_tag, and the tag is quoted into the message, e.g. Tag "C001" already
// exists on this farm.
api::ApiError duplicateTag(const std::string& tag) {
  return api::apiError(409, "duplicate_tag", "Tag \"" + tag + "\" already exists on this farm");
}

// Empty text is stored as NULL.
db::Value textOrNull(const std::optional<std::string>& v) {
  // Both an absent value and "" become NULL, so a cleared breed or note is stored the same way as
  // one never given.
  if (!v || v->empty()) return nullptr;
  return *v;
}

}  // namespace

// Declared ahead because resolveParent, defined above it, calls it.
void checkParentSex(std::string_view which, const json& sex);

void animalNotFound() { throw api::notFound("Animal not found"); }

// Anything that is not a UUID is refused with 400; the id is then lowercased, so an upper-case id
// names the same row.
std::string checkedAnimalId(const std::string& id) {
  if (!isUuid(id)) throw api::invalidRequest("Invalid animal");
  return toLower(id);
}

// A FarmService is built on each call over the same handles. The answer is the farm's own day,
// used when a purchase or birth carries no books date.
std::string AnimalService::farmToday(const std::string& farmId) {
  return farm::FarmService(sql_, clock_, ids_).today(farmId);
}

// Refused only when later than now plus kDay, so a recording exactly one day ahead still passes.
void AnimalService::checkRecordedAt(const std::optional<std::string>& recordedAt) {
  if (!recordedAt) return;
  auto at = fields::parseMoment(*recordedAt);
  if (at && *at > clock_.nowMillis() + kDay)
    throw api::apiError(400, "clock_ahead", "The time this was recorded is in the future. Check the phone clock.");
}

// An absent date passes. Otherwise refuseFutureDay compares it with the latest day latestRecordDay
// gives for now; the tests accept tomorrow and refuse the day after.
void AnimalService::checkNotFuture(const std::optional<std::string>& date) {
  if (date) refuseFutureDay(*date, latestRecordDay(clock_.nowMillis()));
}

// The row that change() checks and answers. It is scoped by farm, so an animal of another farm
// reads as absent.
std::optional<json> AnimalService::row(const std::string& farmId, const std::string& animalId) {
  return sql_.one("SELECT id, tag_id, breed, sex, life_stage, dob, parity, notes, status FROM animals "
                  "WHERE id = ? AND farm_id = ?",
                  {animalId, farmId});
}

namespace {

// The list's query and its parameters, for the animals of one status or all.
std::pair<std::string, db::Params> listQuery(const std::string& farmId, const std::optional<std::string>& status) {
  // The farm id is always the first parameter, and the status follows only when its clause is
  // added, so placeholders and values stay in step.
  db::Params params{farmId};
  if (status) params.push_back(*status);
  // id breaks ties between equal tag_id values, so the order stays fixed from one read to the
  // next.
  return {std::string("SELECT ") + kListColumns + " FROM animals a WHERE a.farm_id = ?" +
              (status ? " AND a.status = ?" : "") + " ORDER BY a.tag_id, a.id",
          params};
}

}  // namespace

json AnimalService::list(const std::string& farmId, const std::optional<std::string>& status) {
  const auto [sql, params] = listQuery(farmId, status);
  return sql_.all(sql, params);
}

// Same query as list, but the rows are written straight into out without building a json array
// first.
void AnimalService::writeList(JsonOut& out, const std::string& farmId, const std::optional<std::string>& status) {
  const auto [sql, params] = listQuery(farmId, status);
  db::writeRows(out, sql_, sql, params);
}

namespace {

// One animal as its page reads it: the list's fields, the parents' ids, and
// each parent as {tag_id} or null.
void writeAnimalRow(JsonOut& out, const db::Row& r) {
  // With kOneAnimal the row has 15 columns. The first 13 (the list's fields plus sire_id and
  // dam_id) are copied by name, and sire_tag and dam_tag at 13 and 14 become the sire and dam
  // objects.
  const int parents = r.width() - 2;  // the last two columns are the parents' tags
  out.startObject();
  for (int i = 0; i < parents; ++i) {
    out.key(r.name(i));
    r.write(out, i);
  }
  for (const auto& [name, at] : {std::pair{"sire", parents}, std::pair{"dam", parents + 1}}) {
    out.key(name);
    // A NULL tag, where there is no parent or the LEFT JOIN found none, is written as null rather
    // than as an object.
    if (r.isNull(at)) {
      out.null();
      continue;
    }
    out.startObject();
    out.key("tag_id");
    r.write(out, at);
    out.endObject();
  }
  out.endObject();
}

constexpr const char* kOneAnimal =
    ", a.sire_id, a.dam_id, s.tag_id AS sire_tag, d.tag_id AS dam_tag FROM animals a "
    "LEFT JOIN animals s ON s.id = a.sire_id LEFT JOIN animals d ON d.id = a.dam_id "
    "WHERE a.id = ? AND a.farm_id = ?";

}  // namespace

bool AnimalService::writeOne(JsonOut& out, const std::string& farmId, const std::string& animalId) {
  bool found = false;
  // Matching on id and farm yields at most one row; found also keeps a second object from being
  // written into out.
  sql_.each(std::string("SELECT ") + kListColumns + kOneAnimal, {animalId, farmId}, [&](const db::Row& r) {
    if (found) return;
    writeAnimalRow(out, r);
    found = true;
  });
  // When false, out is left untouched, so the caller can answer not found instead.
  return found;
}

std::optional<json> AnimalService::find(const std::string& farmId, const std::string& animalId) {
  auto a = sql_.one(std::string("SELECT ") + kListColumns + kOneAnimal, {animalId, farmId});
  if (!a) return std::nullopt;
  json out = *a;
  // Turns sire_tag into sire: {tag_id} or null, and dam_tag into dam the same way, so find's json
  // has the same shape writeOne streams.
  for (const char* parent : {"sire", "dam"}) {
    const std::string tagKey = std::string(parent) + "_tag";
    out[parent] = out[tagKey].is_null() ? json(nullptr) : json{{"tag_id", out[tagKey]}};
    out.erase(tagKey);
  }
  return out;
}

std::optional<std::string> AnimalService::findIdByTagAnyCase(const std::string& farmId, const std::string& tag) {
  // Oldest first, with id breaking ties, because tags that differ only in case can exist side by
  // side on a farm.
  auto found = sql_.one("SELECT id FROM animals WHERE farm_id = ? AND lower(tag_id) = lower(?) "
                        "ORDER BY created_at, id LIMIT 1",
                        {farmId, tag});
  if (!found) return std::nullopt;
  return (*found)["id"].get<std::string>();
}

// Exact comparison: "c001" does not find "C001".
std::optional<std::string> AnimalService::findIdByTag(const std::string& farmId, const std::string& tag) {
  auto found = sql_.one("SELECT id FROM animals WHERE farm_id = ? AND tag_id = ? ORDER BY created_at, id LIMIT 1",
                        {farmId, tag});
  if (!found) return std::nullopt;
  return (*found)["id"].get<std::string>();
}

namespace {
constexpr const char* kBriefSql =
    "SELECT id, tag_id, sex, dob, life_stage, parity, status FROM animals WHERE farm_id = ? ORDER BY tag_id, id";
}

void AnimalService::writeBrief(JsonOut& out, const std::string& farmId) { db::writeRows(out, sql_, kBriefSql, {farmId}); }

json AnimalService::listBrief(const std::string& farmId) { return sql_.all(kBriefSql, {farmId}); }

json AnimalService::listBreedingFacts(const std::string& farmId, const std::optional<std::string>& animalId) {
  // The clause and the bound values go together. With an animal id, both its clause and its value
  // are added; without one, only the farm id is bound.
  return sql_.all("SELECT id, tag_id, sex, dob, life_stage, parity, status, breed, exit_on FROM animals WHERE farm_id = ?" +
                      std::string(animalId ? " AND id = ?" : "") + " ORDER BY tag_id, id",
                  animalId ? db::Params{farmId, *animalId} : db::Params{farmId});
}

std::optional<std::string> AnimalService::resolveParent(const std::string& farmId, const char* which,
                                                        const std::optional<std::string>& id,
                                                        const std::optional<std::string>& tag) {
  std::optional<json> found;
  // An id wins over a tag when both are given. An id not on this farm is refused; the lookup does
  // not fall back to the tag.
  if (id) {
    found = sql_.one("SELECT id, sex FROM animals WHERE id = ? AND farm_id = ?", {*id, farmId});
    if (!found) throw api::apiErrorNoCode(400, std::string(which) + " not found on this farm");
  } else if (tag && !tag->empty()) {
    found = sql_.one("SELECT id, sex FROM animals WHERE farm_id = ? AND tag_id = ? ORDER BY created_at, id LIMIT 1",
                     {farmId, *tag});
    // "PK0121" names the animal tagged "PK-0121" when no other tag reads the
    // same without its separators, as the list's search finds it.
    if (!found) {
      // LIMIT 2 is enough to tell one match from several. With tags AB-1 and A.B1, "AB1" finds two
      // rows and is refused, while "PK0121" finds only PK-0121 and is taken.
      const json alike = sql_.all(std::string("SELECT id, sex FROM animals WHERE farm_id = ? AND ") + kTagKeySql +
                                      " = ? ORDER BY created_at, id LIMIT 2",
                                  {farmId, tagKey(*tag)});
      if (alike.size() == 1) found = alike[0];
    }
    if (!found)
      throw api::apiErrorNoCode(400, std::string(which) + " tag \"" + *tag + "\" not found on this farm");
  } else {
    return std::nullopt;
  }
  // Both lookups select sex, so the parent is checked whichever way it was named.
  checkParentSex(which, (*found)["sex"]);
  return (*found)["id"].get<std::string>();
}

// Drops each '-', ' ', '.', '/' and '_' and keeps every other character, case included: "PK 01/21"
// becomes "PK0121".
std::string tagKey(std::string_view tag) {
  std::string out;
  for (const char c : tag) {
    if (c == '-' || c == ' ' || c == '.' || c == '/' || c == '_') continue;
    out += c;
  }
  return out;
}

// A sire is a male and a dam a female; so the two are never the same animal.
void checkParentSex(std::string_view which, const json& sex) {
  // Any which other than "Sire" is checked as a dam.
  const bool sire = which == "Sire";
  const std::string want = sire ? "male" : "female";
  // A missing or NULL sex is refused too, since it is not the wanted string.
  if (!sex.is_string() || sex.get<std::string>() != want)
    throw api::invalidRequest(sire ? "The sire must be a male animal." : "The dam must be a female animal.");
}

std::optional<std::string> AnimalService::idOfTag(const std::string& farmId, const std::string& tag) {
  auto found =
      sql_.one("SELECT id FROM animals WHERE farm_id = ? AND tag_id = ? ORDER BY created_at, id LIMIT 1", {farmId, tag});
  if (!found) return std::nullopt;
  return (*found)["id"].get<std::string>();
}

json AnimalService::activeTags(const std::string& farmId) {
  return sql_.all("SELECT id, tag_id FROM animals WHERE farm_id = ? AND status = 'active' ORDER BY tag_id, id", {farmId});
}

long long AnimalService::countActiveAt(const std::string& farmId, const std::string& lifeStage) {
  // COUNT(*) always yields one row, so [0] exists even when no animal matches.
  return sql_.all("SELECT COUNT(*) AS n FROM animals WHERE farm_id = ? AND status = 'active' AND life_stage = ?",
                  {farmId, lifeStage})[0]["n"]
      .get<long long>();
}

void AnimalService::setParents(const std::string& farmId, const std::string& animalId,
                               const std::optional<std::string>& sireId, const std::optional<std::string>& damId) {
  // Both columns are written in one statement; a none value binds NULL.
  sql_.run("UPDATE animals SET sire_id = ?, dam_id = ? WHERE id = ? AND farm_id = ?", {sireId, damId, animalId, farmId});
}

void AnimalService::refuseDuplicateTag(const std::string& farmId, const std::string& tag, const std::string& exceptId) {
  // exceptId leaves out the animal being changed. add passes "", so every animal on the farm with
  // the same tag counts. Tags compare exactly, so a variant in another letter case passes.
  if (sql_.one("SELECT id FROM animals WHERE farm_id = ? AND tag_id = ? AND id <> ? LIMIT 1", {farmId, tag, exceptId}))
    throw duplicateTag(tag);
}

// An animal bought on credit is owed to a supplier of this farm; the books
// would otherwise owe nobody, or someone on another farm.
void AnimalService::checkSupplier(const std::string& farmId, const NewAnimal& in) {
  // Cash or any other source needs no supplier; only credit leaves a debt owed to someone.
  if (in.paidFrom != "credit") return;
  if (!in.supplierId) throw api::invalidRequest("Buying on credit needs a supplier");
  if (!finance::Parties(sql_, clock_, ids_).find(farmId, *in.supplierId))
    throw api::invalidRequest("That supplier is not on this farm.");
}

// A live disposal posting means a sale or death still stands in the books. change() uses this to
// keep a booked exit from being undone outside the ledger.
bool AnimalService::hasBookedExit(const std::string& farmId, const std::string& animalId) {
  finance::Ledger ledger(sql_, clock_, ids_);
  return finance::Postings(ledger).hasLiveDisposal(farmId, animalId);
}

std::string AnimalService::add(const api::Actor& actor, const NewAnimal& in) {
  api::requireAccess(actor, Area::Herd, Level::Manage, "Only someone who manages the herd can add animals.");
  // Only a price needs money access; an animal entered without one does not.
  if (in.purchasePrice)
    api::requireMoney(actor,
                      "Only someone who sees money can enter what an animal cost. Leave the price empty, or ask the "
                      "farm owner.");
  checkRecordedAt(in.recordedAt);
  checkNotFuture(in.date);
  checkNotFuture(in.dob);
  const std::string& farmId = actor.farmId;
  // The replay check comes before the parent, tag and supplier checks. A repeated id on the same
  // farm answers the first id with nothing written, whatever the record now says; the same id on
  // another farm is a 409.
  if (in.id) {
    if (auto existing = sql_.one("SELECT farm_id FROM animals WHERE id = ?", {*in.id})) {
      if ((*existing)["farm_id"] == farmId) return *in.id;
      throw api::apiError(409, "id_conflict", "This record id is already used.");
    }
  }
  const auto sire = resolveParent(farmId, "Sire", in.sireId, in.sireTag);
  const auto dam = resolveParent(farmId, "Dam", in.damId, in.damTag);
  // Runs after the replay test; otherwise a replayed add would meet its own tag.
  refuseDuplicateTag(farmId, in.tagId, "");
  if (in.purchasePrice) checkSupplier(farmId, in);

  const std::string id = in.id.value_or(ids_.newId());
  // A new animal always starts active, with created_at from the server clock and recorded_at as
  // the device sent it.
  sql_.run("INSERT INTO animals (id, farm_id, tag_id, breed, sex, life_stage, dob, parity, sire_id, dam_id, notes, "
           "status, created_at, recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', ?, ?)",
           {id, farmId, in.tagId, textOrNull(in.breed), in.sex, in.lifeStage, in.dob, in.parity, sire, dam,
            textOrNull(in.notes), isoMoment(clock_.nowMillis()), in.recordedAt});

  finance::Ledger ledger(sql_, clock_, ids_);
  finance::Postings postings(ledger);
  const finance::AnimalRef ref{farmId, id, in.tagId, in.date.value_or(farmToday(farmId)), actor.userId};
  // A price is posted in cents as a purchase, paid from the chosen source or owed to the supplier.
  // Without a price the animal is booked as born.
  if (in.purchasePrice) postings.animalPurchase(ref, finance::toCents(*in.purchasePrice), in.lifeStage, in.paidFrom, in.supplierId);
  else postings.animalBorn(ref, in.lifeStage);
  return id;
}

json AnimalService::change(const api::Actor& actor, const AnimalChange& in) {
  api::requireAccess(actor, Area::Herd, Level::Manage);
  checkRecordedAt(in.recordedAt);
  if (in.dob.given) checkNotFuture(in.dob.value);
  const std::string& farmId = actor.farmId;
  // Set when the status changes to one that has not left the herd; the change then puts the animal
  // back.
  bool putBack = false;
  if (in.status) {
    // Read only when a status is given. The same read answers a call whose status already matches.
    auto current = row(farmId, in.animalId);
    if (!current) animalNotFound();
    const json& now = (*current)["status"];
    // A status equal to the current one is no change and sets nothing.
    if (!(now.is_string() && now.get<std::string>() == *in.status)) {
      // Leaving the herd goes through exit() so that money is posted; change() never marks an
      // animal sold, culled or dead.
      if (hasLeftHerd(*in.status))
        throw api::apiError(409, "use_exit_event",
                            "To record a sale, cull or death use the Sell / Cull / Death action on the animal's own "
                            "page, so it is posted to the books.");
      // Coming back is refused while a disposal is live in the ledger; that entry must be reversed
      // first.
      if (hasBookedExit(farmId, in.animalId))
        throw api::apiError(409, "booked_exit", "This sale or death is in the books. Reverse the entry in Finance first.");
      // Whatever status was asked, the row is set to active below and its exit fields are cleared.
      putBack = true;
    }
  }

  // Column names come only from this list; values are bound.
  std::vector<std::pair<const char*, db::Value>> sets;
  if (in.tagId) sets.emplace_back("tag_id", *in.tagId);
  if (in.breed.given) sets.emplace_back("breed", textOrNull(in.breed.value));
  if (in.sex) sets.emplace_back("sex", *in.sex);
  if (in.lifeStage) sets.emplace_back("life_stage", *in.lifeStage);
  if (in.dob.given) sets.emplace_back("dob", textOrNull(in.dob.value));
  if (in.parity.given) sets.emplace_back("parity", db::Value(in.parity.value));
  if (in.notes.given) sets.emplace_back("notes", textOrNull(in.notes.value));
  // With only a status equal to the current one, the row read above is answered unchanged; with
  // nothing given at all, the answer is 400.
  if (sets.empty() && !putBack) {
    if (!in.status) throw api::invalidRequest("Nothing to change.");
    return *row(farmId, in.animalId);  // read above
  }

  // Checked before the tag test, so a missing animal answers 404 rather than a tag conflict.
  if (!row(farmId, in.animalId)) animalNotFound();
  if (in.tagId) refuseDuplicateTag(farmId, *in.tagId, in.animalId);
  if (putBack) {
    sets.emplace_back("status", "active");
    sets.emplace_back("exit_on", nullptr);
    sets.emplace_back("exit_reason", nullptr);
  }
  // recorded_at is only added next to a real change; it is never written on its own.
  if (in.recordedAt) sets.emplace_back("recorded_at", *in.recordedAt);
  std::string sql = "UPDATE animals SET ";
  db::Params params;
  // Builds, for example, UPDATE animals SET tag_id = ?, notes = ? WHERE id = ? AND farm_id = ?,
  // with the params in the same order as the columns.
  for (std::size_t i = 0; i < sets.size(); ++i) {
    sql += std::string(i ? ", " : "") + sets[i].first + " = ?";
    params.push_back(sets[i].second);
  }
  sql += " WHERE id = ? AND farm_id = ?";
  params.push_back(in.animalId);
  params.push_back(farmId);
  sql_.run(sql, params);
  // Read again so the answer shows the stored values, including NULLs from cleared fields.
  return *row(farmId, in.animalId);
}

std::size_t countOnFarm(db::Sql& sql, const std::string& farmId, const std::vector<std::string>& ids) {
  // Duplicates collapse first: ids {a, a, b} bind as ["a","b"], so the count is at most 2.
  const std::set<std::string> wanted(ids.begin(), ids.end());
  json list = json::array();
  for (const auto& id : wanted) list.push_back(id);
  // The whole list is bound as one JSON text and expanded by SQLite's json_each, so any number of
  // ids needs only one placeholder.
  auto n = sql.one("SELECT COUNT(*) AS n FROM animals WHERE farm_id = ? AND id IN (SELECT value FROM json_each(?))",
                   {farmId, list.dump()});
  return (*n)["n"].get<std::size_t>();
}

// No farm filter: counts every row in the animals table.
long long countAll(db::Sql& sql) { return (*sql.one("SELECT COUNT(*) AS n FROM animals"))["n"].get<long long>(); }

}  // namespace velmora::herd
