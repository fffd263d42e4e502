#pragma once
// The checked inputs of the crop actions, as the routes read them from a
// request body. Dates are calendar dates, ids lower-case UUIDs, amounts
// rounded as stored.
#include <optional>
#include <string>
#include <vector>

namespace velmora::crops {

struct FieldIn {
  std::optional<std::string> id;
  std::string name;
  double acres = 0;
  std::string tenure;  // owned or leased
  std::optional<double> rentPerAcreYear;
  std::string water;  // canal, tubewell, both, other
  bool active = true;
};

struct SowingIn {
  std::string fieldId, crop;
  double acres = 0;
  std::string plannedSowOn;
  std::optional<double> expectedTPerAcre;
  std::optional<std::string> seasonLabel;
  std::optional<std::string> notes;
};

// Only what was sent changes; `setHarvest` with no date clears it.
struct SowingChange {
  std::string sowingId;
  std::optional<std::string> plannedSowOn;
  bool setHarvest = false;
  std::optional<std::string> plannedHarvestOn;
  std::optional<double> acres, expectedTPerAcre;
  std::optional<std::string> seasonLabel;
  bool setNotes = false;
  std::optional<std::string> notes;
};

struct NewStep {
  std::string sowingId, label, kind;
  int dayOffset = 0;
};

struct StepStatus {
  std::string stepId, status;  // planned, done or skipped
  std::optional<std::string> date;
};

struct CostIn {
  std::string key, date, sowingId;
  std::optional<std::string> stepId;
  std::string category, item;
  std::optional<double> quantity;
  std::optional<std::string> unit;
  std::optional<double> rate;
  double amount = 0;
  std::string paid;  // cash, bank, wallet or credit
  std::optional<std::string> partyId;
  std::optional<std::string> note;
};

struct CutIn {
  std::string key, date, sowingId;
  double kg = 0;
  std::optional<double> qtyEntered;
  std::optional<std::string> unitEntered;
  bool final = false;
  std::optional<std::string> note;
};

struct SaleIn {
  std::string key, date, sowingId;
  std::string what;  // fodder, grain or straw
  std::optional<double> kg;
  double amount = 0;
  std::string paid;  // cash, bank, wallet or account
  std::optional<std::string> partyId;
  std::optional<std::string> note;
};

struct AbandonIn {
  std::string key, date, sowingId;
  std::optional<std::string> note;
};

struct BudgetLine {
  std::string category, item, unit;
  double qtyPerAcre = 0, rate = 0;
  int dayOffset = 0;
};

struct BudgetIn {
  std::optional<std::string> id;
  std::string crop, seasonLabel, plannedSowOn;
  double acres = 0, targetTPerAcre = 0;
  std::optional<std::string> notes;
  std::vector<BudgetLine> lines;
};

}  // namespace velmora::crops
