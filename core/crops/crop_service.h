#pragma once
// The farm's crops: fields, sowings and their steps, and the records of
// what each crop cost, what was cut from it and what was sold from it.
// Owns `crop_fields`, `crop_sowings`, `crop_steps`, `crop_costs`,
// `crop_cuts` and `crop_sales`. Every record that moves money posts its
// entry through the finance postings inside the caller's transaction, so
// the record and its entry stand or fall together. Records are never
// changed or deleted: an undo adds a row that cancels its record.
#include <optional>
#include <string>

#include "core/crops/crop_inputs.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::crops {

// Who records, and the farm's day for records that take "today".
struct By {
  std::string farmId;
  std::string user;
  std::string today;
};

class CropService {
 public:
  CropService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // ---- the plan (crop_plan.cpp)
  std::string saveField(const By& by, const FieldIn& in);
  std::string planSowing(const By& by, const SowingIn& in);
  int copySeason(const By& by, const std::string& from);
  void editSowing(const By& by, const SowingChange& in);
  void deleteSowing(const By& by, const std::string& sowingId);
  std::string addStep(const By& by, const NewStep& in);
  void markSown(const By& by, const std::string& sowingId, const std::string& date);
  void setStep(const By& by, const StepStatus& in);

  // ---- records (crop_records.cpp); each answers the route's body.
  json addCost(const By& by, const CostIn& in);
  json addCut(const By& by, const CutIn& in, bool seesMoney);
  json addSale(const By& by, const SaleIn& in);
  json abandon(const By& by, const AbandonIn& in);
  // `type`: cost, cut (a cut or a loss) or sale. Answers the undo row's id
  // and the entry it posted, if any.
  json undo(const By& by, const std::string& type, const std::string& recordId);
  // The crop record whose own entry this is, undone through undo(); none
  // when no crop record owns the entry. Refuses the entry of an undo row.
  std::optional<json> undoByEntry(const By& by, const std::string& entryId);

  // ---- reads (crop_reads.cpp)
  json overview(const std::string& farmId, bool seesMoney);
  // None when the sowing is not on the farm.
  std::optional<json> sowingPage(const std::string& farmId, const std::string& sowingId, bool seesMoney);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::crops
