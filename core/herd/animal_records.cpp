/*
 * Turns incoming JSON records into the herd's typed records for a new animal, a change to an
 * animal, a weighing and an exit, using the field reader for each field's type, length and range.
 * Every reader first refuses any record that is not a JSON object. Optional fields come back empty
 * when absent, and fields with a fallback such as paid_from, method and paid_into take it when
 * left out. statusAfter maps an exit event to the status the animal is left with.
 */
#include "core/herd/animal_records.h"

#include "core/herd/vocab.h"
#include "core/util/record_fields.h"

namespace velmora::herd {

using fields::Reader;

NewAnimal readNewAnimal(const json& record) {
  if (!record.is_object()) fields::refuse("");
  Reader r(record);
  NewAnimal a;
  a.id = r.optId("id");
  a.tagId = r.text("tag_id", 1, 50);
  a.breed = r.optText("breed", 100);
  a.sex = r.oneOf("sex", kSexes);
  a.lifeStage = r.oneOf("life_stage", kLifeStages);
  a.dob = r.optDate("dob");
  a.parity = r.optWhole("parity", 0, 30);
  a.sireId = r.optId("sire_id");
  a.damId = r.optId("dam_id");
  a.sireTag = r.optText("sire_tag", 50);
  a.damTag = r.optText("dam_tag", 50);
  a.notes = r.optNote("notes", 4000);
  a.purchasePrice = r.optDecimal("purchase_price", 2, 0.01, 1000000000);
  // Left out, the money is taken as paid from cash.
  a.paidFrom = r.oneOf("paid_from", kPaidFrom, "cash");
  a.supplierId = r.optId("supplier_id");
  a.date = r.optDate("date");
  a.recordedAt = r.optMoment("recorded_at");
  return a;
}

AnimalChange readAnimalChange(const json& record) {
  if (!record.is_object()) fields::refuse("");
  Reader r(record);
  AnimalChange c;
  c.animalId = r.id("animal_id");
  // These four may be left out but not cleared: null is refused.
  if (r.present("tag_id")) c.tagId = r.text("tag_id", 1, 50);
  // Breed, parity and notes carry whether the field was sent beside its value, so a field sent as
  // null can clear the stored value while a field left out keeps it.
  c.breed = {r.present("breed"), r.optText("breed", 100)};
  if (r.present("sex")) c.sex = r.oneOf("sex", kSexes);
  if (r.present("life_stage")) c.lifeStage = r.oneOf("life_stage", kLifeStages);
  c.dob.given = r.present("dob");
  // An empty dob string counts as given with no value, so {"dob": ""} clears the date; the
  // lifecycle test sends this and reads back a null dob. Any other dob is read as a date.
  if (r.has("dob") && !(record["dob"].is_string() && record["dob"].get<std::string>().empty()))
    c.dob.value = r.optDate("dob");
  c.parity = {r.present("parity"), r.optWhole("parity", 0, 30)};
  c.notes = {r.present("notes"), r.optNote("notes", 4000)};
  if (r.present("status")) c.status = r.oneOf("status", kStatuses);
  c.recordedAt = r.optMoment("recorded_at");
  return c;
}

WeightRecord readWeight(const json& record) {
  if (!record.is_object()) fields::refuse("");
  Reader r(record);
  WeightRecord w;
  w.id = r.optId("id");
  w.animalId = r.id("animal_id");
  w.date = r.date("date");
  // Weights hold one decimal place, from 0.1 to 2000 kg.
  w.kg = r.decimal("kg", 1, 0.1, 2000);
  w.method = r.oneOf("method", kWeighMethods, "scale");
  w.recordedAt = r.optMoment("recorded_at");
  return w;
}

ExitRecord readExit(const json& record) {
  if (!record.is_object()) fields::refuse("");
  Reader r(record);
  ExitRecord e;
  e.animalId = r.id("animal_id");
  e.event = r.oneOf("event", kExitEvents);
  // A death reads no amount, so any amount sent with it is dropped; the lifecycle test sends 9999
  // with a death and finds no line of that size.
  if (e.event != "death") e.amount = r.decimal("amount", 2, 0.01, 1000000000);
  e.date = r.optDate("date");
  // Reason is read only when present, and then must be one of the known reasons.
  if (r.has("reason")) e.reason = r.oneOf("reason", kExitReasons);
  e.paidInto = r.oneOf("paid_into", kPaidInto, "cash");
  e.recordedAt = r.optMoment("recorded_at");
  return e;
}

// Anything other than sale or cull gives dead; readExit has already limited the event to the known
// exit events.
std::string statusAfter(std::string_view event) {
  if (event == "sale") return "sold";
  if (event == "cull") return "culled";
  return "dead";
}

}  // namespace velmora::herd
