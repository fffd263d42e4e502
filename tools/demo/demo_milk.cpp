#include "tools/demo/demo_milk.h"

#include <cmath>
#include <vector>

#include "core/app/core.h"
#include "core/herd/animal_service.h"
#include "core/milk/milk_service.h"
#include "tools/demo/demo_herd.h"
#include "tools/demo/demo_random.h"

namespace velmora::demo {

namespace {

constexpr int kLactation = 305, kCycle = 365;  // days in milk, then dry until the next calving
constexpr int kFirstCalving = 800;             // age in days
const char* const kSessions[] = {"morning", "afternoon", "evening"};
const double kSessionShare[] = {0.40, 0.27, 0.33};

struct Cow {
  std::string id;
  int ageDays;
  int phase;     // day of the lactation cycle today
  double daily;  // litres a day at the peak
};

bool eligible(const json& a) {
  static const std::vector<std::string> never = {"calf",         "weaning", "heifer", "yearling",
                                                 "breeding_age", "bull",    "steer",  "dry_cow"};
  if (a["sex"] == "male") return false;
  if (!a["life_stage"].is_string()) return true;
  for (const auto& s : never)
    if (a["life_stage"] == s) return false;
  return true;
}

int daysBetween(const std::string& from, const std::string& to) {
  // Both are YYYY-MM-DD; walk by whole days through the civil calendar.
  auto serial = [](const std::string& d) {
    int y = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(5, 2)), day = std::stoi(d.substr(8, 2));
    y -= m <= 2;
    const int era = y / 400, yoe = y - era * 400, doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
  };
  return serial(to) - serial(from);
}

// A lactation curve: rises to its peak in 50 days, then falls slowly.
double curve(int dayInMilk) {
  if (dayInMilk < 50) return 0.7 + 0.3 * dayInMilk / 50.0;
  return std::max(0.35, 1.0 - (dayInMilk - 50) * 0.0025);
}

}  // namespace

std::int64_t makeDemoMilk(Core& core, const api::Actor& owner, const MilkPlan& plan) {
  if (plan.days <= 0) return 0;
  DemoRandom rnd(plan.seed * 7919 + 17);
  std::vector<Cow> cows;
  core.database()->read([&](db::Sql& sql) {
    for (const json& a : herd::AnimalService(sql, core.clock(), core.ids()).list(owner.farmId, "active")) {
      if (!eligible(a)) continue;
      const int age = a["dob"].is_string() ? daysBetween(a["dob"], plan.today) : 2000;
      cows.push_back({a["id"], age, rnd.between(0, kCycle - 1), rnd.between(80, 220) / 10.0});
    }
  });
  // Saves of the most rows one request may carry, several to a write
  // transaction: each commit writes the index pages it touched, so fewer
  // commits write far fewer pages.
  constexpr std::size_t kSavesPerWrite = 50;
  std::vector<std::vector<milk::MilkRow>> saves(1);
  std::int64_t written = 0;
  auto flush = [&] {
    core.database()->write([&](db::Sql& sql) {
      milk::MilkService service(sql, core.clock(), core.ids());
      for (const auto& rows : saves)
        if (!rows.empty()) service.save(owner, rows);
    });
    for (const auto& rows : saves) written += static_cast<std::int64_t>(rows.size());
    saves.assign(1, {});
  };
  // Oldest day first, as the book was kept.
  for (int back = plan.days - 1; back >= 0; --back) {
    const std::string day = daysBefore(plan.today, back);
    for (const Cow& c : cows) {
      if (c.ageDays - back < kFirstCalving) continue;
      const int inCycle = ((c.phase - back) % kCycle + kCycle) % kCycle;
      if (inCycle >= kLactation) continue;
      for (int s = 0; s < 3; ++s) {
        const double litres = c.daily * curve(inCycle) * kSessionShare[s] * (0.9 + rnd.between(0, 20) / 100.0);
        milk::MilkRow row;
        row.animalId = c.id;
        row.date = day;
        row.session = kSessions[s];
        row.litres = std::clamp(std::round(litres * 10) / 10, 0.1, 60.0);
        if (s == 0 && rnd.percent(3)) row.fatPct = rnd.between(32, 58) / 10.0;
        saves.back().push_back(std::move(row));
        if (saves.back().size() < milk::kMaxRows) continue;
        if (saves.size() == kSavesPerWrite) flush();
        else saves.emplace_back();
      }
    }
  }
  flush();
  return written;
}

}  // namespace velmora::demo
