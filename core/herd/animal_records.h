#pragma once
// The records the register accepts: adding an animal, changing one, a
// weight and an exit. The same records arrive from the routes and, on a
// Farm Server, from the command queue, so each is read from JSON here and
// refused with "Check the <field> and try again." when it breaks a rule.
#include <optional>
#include <string>

#include "core/util/json.h"

namespace velmora::herd {

struct NewAnimal {
  std::optional<std::string> id;  // chosen by the caller; a replay key
  std::string tagId;
  std::optional<std::string> breed;
  std::string sex;
  std::string lifeStage;
  std::optional<std::string> dob;
  std::optional<int> parity;
  std::optional<std::string> sireId, damId;
  std::optional<std::string> sireTag, damTag;
  std::optional<std::string> notes;
  std::optional<double> purchasePrice;
  std::string paidFrom = "cash";
  std::optional<std::string> supplierId;  // who is owed, for a purchase on credit
  std::optional<std::string> date;  // the books' date of the purchase or birth
  std::optional<std::string> recordedAt;
};

// A field of a change: absent, or given as a value or as null.
template <class T>
struct Given {
  bool given = false;
  std::optional<T> value;
};

struct AnimalChange {
  std::string animalId;
  std::optional<std::string> tagId;
  Given<std::string> breed;
  std::optional<std::string> sex;
  std::optional<std::string> lifeStage;
  Given<std::string> dob;  // empty text as null
  Given<int> parity;
  Given<std::string> notes;
  std::optional<std::string> status;
  std::optional<std::string> recordedAt;
};

struct WeightRecord {
  std::optional<std::string> id;
  std::string animalId;
  std::string date;
  double kg = 0;
  std::string method = "scale";
  std::optional<std::string> recordedAt;
};

struct ExitRecord {
  std::string animalId;
  std::string event;  // sale, cull or death
  double amount = 0;  // 0 for a death
  std::optional<std::string> date;
  std::optional<std::string> reason;
  std::string paidInto = "cash";
  std::optional<std::string> recordedAt;
};

NewAnimal readNewAnimal(const json& record);
AnimalChange readAnimalChange(const json& record);
WeightRecord readWeight(const json& record);
// A death's amount is dropped before the record is read.
ExitRecord readExit(const json& record);

}  // namespace velmora::herd
