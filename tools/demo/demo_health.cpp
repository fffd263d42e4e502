#include "tools/demo/demo_health.h"

#include <algorithm>
#include <vector>

#include "core/health/vaccine_templates.h"
#include "core/health/health_library.h"
#include "core/health/treatments.h"
#include "core/health/vaccinations.h"
#include "core/herd/animal_service.h"
#include "tools/demo/demo_herd.h"
#include "tools/demo/demo_random.h"

namespace velmora::demo {

namespace {

struct Drug {
  const char* name;
  const char* cls;
  int milk, meat;
};
const Drug kDrugs[] = {
    {"Oxytetracycline LA", "antibiotic", 4, 28},   {"Penicillin-Streptomycin", "antibiotic", 3, 14},
    {"Meloxicam", "anti-inflammatory", 5, 15},     {"Ivermectin", "other", 28, 35},
    {"Calcium borogluconate", "other", 0, 0},      {"Oxytocin", "hormone", 0, 0},
};
const char* kCases[] = {"mastitis", "lameness", "metritis", "milk_fever", "ketosis", "diarrhea", "respiratory", "injury"};
const char* kRoutes[] = {"intramuscular", "subcutaneous", "oral", "intramuscular"};
const char* kPeople[] = {"Dr Amin", "Dr Saima", "Bashir", "Kamran"};

// Records per write transaction.
constexpr std::size_t kBatch = 500;

struct Vaccine {
  int row;  // template row number
  int month, day;
};
// FMD in spring and autumn, HS before the monsoon, Blackleg in summer.
const Vaccine kCalendar[] = {{11, 3, 10}, {12, 5, 20}, {1, 6, 15}, {11, 9, 10}};

std::string dateIn(int year, int month, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

template <class Fn>
void inBatches(db::Database& db, const std::vector<json>& items, Fn fn) {
  for (std::size_t start = 0; start < items.size(); start += kBatch)
    db.write([&](db::Sql& sql) {
      for (std::size_t i = start; i < items.size() && i < start + kBatch; ++i) fn(sql, items[i]);
    });
}

}  // namespace

void makeDemoHealth(db::Database& db, const Clock& clock, IdSource& ids, const api::Actor& owner,
                    const HealthPlan& plan) {
  DemoRandom rnd(plan.seed * 7919 + 15);
  const int thisYear = std::stoi(plan.today.substr(0, 4));
  json animals;
  db.write([&](db::Sql& sql) {
    health::HealthLibrary library(sql, clock, ids);
    for (const Drug& d : kDrugs)
      library.addProduct(owner, json{{"name", d.name}, {"class", d.cls}, {"milk_withdrawal_days", d.milk},
                                     {"meat_withdrawal_days", d.meat}});
    health::Vaccinations lots(sql, clock, ids);
    for (int y = thisYear - plan.years + 1; y <= thisYear; ++y)
      for (const int row : {11, 12, 1})
        lots.addLot(owner, json{{"template_id", health::vaccineTemplateId(row)},
                                {"lot_number", "L" + std::to_string(y) + "-" + std::to_string(row)},
                                {"expiry_date", dateIn(y + 1, 12, 31)},
                                {"quantity_on_hand", 1000000},
                                {"manufacturer", "Demo Biologics"},
                                {"standard_dose", "2 ml"}});
    animals = herd::AnimalService(sql, clock, ids).list(owner.farmId, std::string("active"));
  });

  std::vector<json> doses, treatments;
  const std::string start = daysBefore(plan.today, plan.years * 365);
  for (const json& a : animals) {
    const std::string id = a["id"].get<std::string>();
    const std::string from = std::max(start, a["dob"].is_string() ? a["dob"].get<std::string>() : start);
    int fmdDose = 0;
    for (int y = thisYear - plan.years + 1; y <= thisYear; ++y) {
      for (const Vaccine& v : kCalendar) {
        const std::string date = dateIn(y, v.month, v.day);
        if (date < from || date > plan.today) continue;
        const int dose = v.row == 11 ? ++fmdDose : 1 + (y - std::stoi(from.substr(0, 4)));
        doses.push_back({{"animal_id", id},
                         {"template_id", health::vaccineTemplateId(v.row)},
                         {"dose_number", std::min(dose, 50)},
                         {"date_given", date},
                         {"lot_number", "L" + std::to_string(y) + "-" + std::to_string(v.row)},
                         {"route", v.row == 11 ? "subcutaneous" : "intramuscular"},
                         {"administered_by_name", kPeople[rnd.between(0, 3)]}});
      }
    }
    // About one case a year, a few of them in the last fortnight.
    const int cases = rnd.between(0, plan.years * 2);
    for (int c = 0; c < cases; ++c) {
      const int back = rnd.percent(3) ? rnd.between(0, 14) : rnd.between(0, plan.years * 365);
      const std::string date = daysBefore(plan.today, back);
      if (date < from) continue;
      const Drug& d = kDrugs[rnd.between(0, 5)];
      json t{{"animal_id", id},
             {"event_type", kCases[rnd.between(0, 7)]},
             {"date", date},
             {"admin_time", rnd.percent(50) ? "07:30" : "19:00"},
             {"administered_by", kPeople[rnd.between(0, 3)]},
             {"drug", d.name},
             {"dose", std::to_string(rnd.between(5, 30)) + " ml"},
             {"route", kRoutes[rnd.between(0, 3)]},
             {"milk_withdrawal_days", d.milk},
             {"meat_withdrawal_days", d.meat},
             {"outcome", back > 21 ? (rnd.percent(90) ? "cured" : "relapse") : "recovering"}};
      if (rnd.percent(40)) t["cost"] = rnd.between(300, 6000);
      treatments.push_back(std::move(t));
    }
  }
  std::sort(doses.begin(), doses.end(), [](const json& x, const json& y) { return x["date_given"] < y["date_given"]; });
  inBatches(db, doses, [&](db::Sql& sql, const json& d) {
    health::Vaccinations(sql, clock, ids).recordDose(owner, d, "invalid_request");
  });
  inBatches(db, treatments, [&](db::Sql& sql, const json& t) {
    health::TreatmentRecorder(sql, clock, ids).record(owner, t);
  });
}

}  // namespace velmora::demo
