#include "tools/demo/demo_health.h"

#include <algorithm>
#include <vector>

#include "core/health/vaccine_templates.h"
#include "core/health/health_library.h"
#include "core/health/treatments.h"
#include "core/health/vaccinations.h"
#include "core/herd/animal_service.h"
#include "core/util/dates.h"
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
// The drug each kind of case is treated with (an index into kDrugs).
struct CaseKind {
  const char* type;
  int drug;
};
// Everyday cases that no herd figure counts: calves' scours, coughs, cuts,
// eyes and worms. Most of a farm's treatment book is these.
const CaseKind kMinorCases[] = {{"diarrhea", 0}, {"respiratory", 0}, {"injury", 2}, {"eye", 1}, {"parasite", 3}};
// The diseases the herd figures count, with the share of the farm's cows
// (in tenths of a percent) that had one over the years recorded. Inside the
// figures' guide ranges, except milk fever, which sits in Watch so the
// reviews have something to point at.
struct Disease {
  CaseKind kind;
  int perMille;
};
const Disease kDiseases[] = {{{"mastitis", 1}, 30}, {{"lameness", 2}, 15}, {{"ketosis", 4}, 5},
                             {{"milk_fever", 4}, 25}, {{"metritis", 0}, 30}};
// Cases older than this have ended every withdrawal of the library's drugs
// (the longest is 35 days of meat).
constexpr int kSettledDays = 40;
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

json treatment(DemoRandom& rnd, const std::string& animal, const CaseKind& kind, const std::string& date,
               bool recent) {
  const Drug& d = kDrugs[kind.drug];
  json t{{"animal_id", animal},
         {"event_type", kind.type},
         {"date", date},
         {"admin_time", rnd.percent(50) ? "07:30" : "19:00"},
         {"administered_by", kPeople[rnd.between(0, 3)]},
         {"drug", d.name},
         {"dose", std::to_string(rnd.between(5, 30)) + " ml"},
         {"route", kRoutes[rnd.between(0, 3)]},
         {"milk_withdrawal_days", d.milk},
         {"meat_withdrawal_days", d.meat},
         {"outcome", recent ? "recovering" : (rnd.percent(90) ? "cured" : "relapse")}};
  if (rnd.percent(40)) t["cost"] = rnd.between(300, 6000);
  return t;
}

bool adultCow(const json& a) {
  if (a["sex"] != "female" || !a["life_stage"].is_string()) return false;
  const std::string s = a["life_stage"];
  return s == "milking_cow" || s == "dry_cow" || s == "mature_cow" || s == "first_calf_heifer";
}

// The counted diseases of the farm's cows over the years (a set share of
// the cows, never in the last weeks), and a few cases of the last days that
// are still under withdrawal, as on a real farm on any given day.
void planDiseases(DemoRandom& rnd, const json& animals, int days, const std::string& today, std::vector<json>& out) {
  std::vector<const json*> cows;
  int females = 0;
  for (const json& a : animals) {
    if (a["sex"] == "female") ++females;
    if (adultCow(a)) cows.push_back(&a);
  }
  if (cows.empty()) return;
  auto anyCow = [&]() -> const json& { return *cows[rnd.between(0, static_cast<int>(cows.size()) - 1)]; };
  for (const Disease& d : kDiseases) {
    const int count = (females * d.perMille + 500) / 1000;
    for (int i = 0; i < count; ++i) {
      const json& cow = anyCow();
      // Once she was grown: a year after her birth at the earliest.
      const int grown = cow["dob"].is_string() ? daysBetween(cow["dob"].get<std::string>(), today) - 365 : days;
      const int latest = std::min(days, grown);
      if (latest < kSettledDays) continue;
      const std::string date = daysBefore(today, rnd.between(kSettledDays, latest));
      out.push_back(treatment(rnd, cow["id"].get<std::string>(), d.kind, date, false));
    }
  }
  const int recent = std::clamp(static_cast<int>(cows.size()) / 30, 1, 3);
  for (int i = 0; i < recent; ++i)
    out.push_back(treatment(rnd, anyCow()["id"].get<std::string>(), i == 0 ? kDiseases[0].kind : kMinorCases[2],
                            daysBefore(today, rnd.between(0, 2)), true));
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
    // Now and then an everyday case, long settled.
    const int minor = rnd.between(0, plan.years);
    for (int c = 0; c < minor; ++c) {
      const std::string date = daysBefore(plan.today, rnd.between(kSettledDays, plan.years * 365));
      if (date < from) continue;
      treatments.push_back(treatment(rnd, id, kMinorCases[rnd.between(0, 4)], date, false));
    }
  }
  planDiseases(rnd, animals, plan.years * 365, plan.today, treatments);
  std::sort(doses.begin(), doses.end(), [](const json& x, const json& y) { return x["date_given"] < y["date_given"]; });
  inBatches(db, doses, [&](db::Sql& sql, const json& d) {
    health::Vaccinations(sql, clock, ids).recordDose(owner, d, "invalid_request");
  });
  inBatches(db, treatments, [&](db::Sql& sql, const json& t) {
    health::TreatmentRecorder(sql, clock, ids).record(owner, t);
  });
}

}  // namespace velmora::demo
