#pragma once
// Reading the crop routes' bodies into checked inputs. Each reader refuses
// with the path of the first failing field; the routes turn that into their
// own one message.
#include <string>

#include "core/crops/crop_inputs.h"
#include "core/util/json.h"

namespace velmora::crops {

struct SetupIn {
  std::string action;
  FieldIn field;
  SowingIn sowing;
  SowingChange change;
  NewStep step;
  StepStatus stepStatus;
  BudgetIn budget;
  std::string id;    // copy_season: the season; delete_sowing, sown: the sowing; delete_budget: the budget
  std::string date;  // sown
};

struct RecordIn {
  std::string action;
  CostIn cost;
  CutIn cut;
  SaleIn sale;
  AbandonIn abandon;
  const std::string& date() const;
};

SetupIn readSetup(const json& body);
RecordIn readRecord(const json& body);
BudgetIn readBudget(const json& body);

}  // namespace velmora::crops
