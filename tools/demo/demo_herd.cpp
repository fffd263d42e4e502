/*
 * Plans a demo herd from a DemoRandom stream without touching the database. planHerd draws each
 * animal's stage from a percentage table, then its age, breed, sex, birth date, parity, optional
 * dam, purchase, weights and exit. Calves and weanlings can take a dam only from cows planned
 * before them, so a dam always comes earlier in the returned list. Every date counts back from
 * today through daysBefore, so the same seed, herd size and date give the same herd as long as the
 * calls on rnd keep their order.
 */
#include "tools/demo/demo_herd.h"

#include <date/date.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace velmora::demo {

namespace {

// One row of the stage table: the ranges an animal of this stage is drawn from, and its weight
// curve.
struct Stage {
  const char* lifeStage;
  const char* sex;  // nullptr: either
  int minAgeDays, maxAgeDays;
  int minParity, maxParity;
  double kgAtStart, gainPerDay;  // a rough weight curve for the weights
  int minPrice, maxPrice;        // rupees, when bought
};

// Shares of the herd in percent, in the order they are drawn.
struct Share {
  int percent;
  Stage stage;
};
// The percents add up to 100, one share for each value of drawStage's roll of 1 to 100.
const Share kShares[] = {
    {38, {"milking_cow", "female", 1100, 3300, 1, 6, 430, 0.05, 180000, 350000}},
    {10, {"dry_cow", "female", 1200, 3300, 1, 7, 450, 0.10, 160000, 300000}},
    {4, {"mature_cow", "female", 1400, 3600, 2, 8, 460, 0.02, 150000, 280000}},
    {6, {"first_calf_heifer", "female", 700, 1000, 1, 1, 360, 0.30, 150000, 250000}},
    {10, {"heifer", "female", 420, 800, 0, 0, 230, 0.55, 90000, 160000}},
    {5, {"breeding_age", "female", 365, 730, 0, 0, 250, 0.50, 90000, 150000}},
    {6, {"yearling", nullptr, 330, 500, 0, 0, 190, 0.60, 60000, 110000}},
    {6, {"weaning", nullptr, 90, 240, 0, 0, 80, 0.65, 30000, 60000}},
    {11, {"calf", nullptr, 15, 120, 0, 0, 35, 0.60, 15000, 35000}},
    {2, {"bull", "male", 900, 2500, 0, 0, 550, 0.10, 150000, 300000}},
    {2, {"steer", "male", 400, 900, 0, 0, 300, 0.70, 70000, 130000}},
};

const char* const kBreeds[] = {"Sahiwal", "Sahiwal", "Holstein Friesian", "Cross-bred", "Cross-bred", "Jersey",
                               "Cholistani", "Red Sindhi", "Nili-Ravi", "Kundhi (buffalo)"};
const char* const kNotes[] = {"Calm at milking", "Kicks when milked", "Bought at the cattle market",
                              "Left ear tag replaced", "Good mother"};
const char* const kReasons[] = {"low_milk", "not_pregnant", "mastitis_udder", "feet_legs", "old_age", "sold_for_dairy"};

// Walks the shares, taking each percent off the roll until it fits. A roll of 50 passes
// milking_cow (38, leaves 12) and dry_cow (10, leaves 2), then lands in mature_cow (4).
const Stage& drawStage(DemoRandom& rnd) {
  int roll = rnd.between(1, 100);
  for (const Share& s : kShares) {
    if (roll <= s.percent) return s.stage;
    roll -= s.percent;
  }
  // Reached by no roll of 1 to 100 while the shares add up to 100.
  return kShares[0].stage;
}

// Four digits up to 9999 animals and five above, so n=7 of 500 gives VM0007 and of 12000 gives
// VM00007.
std::string tagFor(int n, int total) {
  char buf[16];
  std::snprintf(buf, sizeof buf, total > 9999 ? "VM%05d" : "VM%04d", n);
  return buf;
}

bool isCow(const json& record) {
  const std::string s = record["life_stage"];
  return s == "milking_cow" || s == "dry_cow" || s == "mature_cow" || s == "first_calf_heifer";
}

// Weights back from today at most a month apart, never before the animal
// was born.
std::vector<PlannedWeight> planWeights(DemoRandom& rnd, const Stage& st, int ageDays, int count,
                                       const std::string& today) {
  std::vector<PlannedWeight> out;
  if (count <= 0) return out;
  // The weights are spaced evenly over the animal's days, at most 30 days apart. For 600 days and
  // 5 weights the step is 600/6=100, clamped to 30, so the weights fall 120, 90, 60, 30 and 0 days
  // back, each shifted by the same 0 to 3 days.
  const int step = std::clamp(ageDays / (count + 1), 1, 30);
  const int first = step * (count - 1) + rnd.between(0, 3);
  for (int k = 0; k < count; ++k) {
    const int back = first - k * step;
    // The weight grows with the days since the first weight, plus up to 4 kg either way, and is
    // rounded to 0.1 kg.
    const double grown = st.kgAtStart + st.gainPerDay * (first - back) + rnd.between(-40, 40) / 10.0;
    out.push_back({daysBefore(today, std::max(back, 0)), std::round(grown * 10) / 10,
                   rnd.percent(70) ? "scale" : "tape"});
  }
  return out;
}

}  // namespace

// Uses the date library's %F (YYYY-MM-DD) for both parsing and formatting.
std::string daysBefore(const std::string& day, int days) {
  std::istringstream in(day);
  date::sys_days d;
  in >> date::parse("%F", d);
  return date::format("%F", d - date::days{days});
}

std::vector<PlannedAnimal> planHerd(DemoRandom& rnd, int animals, int weightsPerAnimal, const std::string& today) {
  std::vector<PlannedAnimal> herd;
  // Only cows planned earlier are here, so an animal is never its own dam.
  std::vector<std::string> cows;  // tags of cows planned so far: dams for calves
  herd.reserve(static_cast<std::size_t>(std::max(animals, 0)));
  for (int n = 1; n <= animals; ++n) {
    const Stage& st = drawStage(rnd);
    const int ageDays = rnd.between(st.minAgeDays, st.maxAgeDays);
    PlannedAnimal a;
    json& r = a.record;
    r = {{"tag_id", tagFor(n, animals)},
         {"breed", kBreeds[rnd.between(0, 9)]},
         {"sex", st.sex ? st.sex : (rnd.percent(50) ? "female" : "male")},
         {"life_stage", st.lifeStage},
         {"dob", daysBefore(today, ageDays)},
         {"parity", rnd.between(st.minParity, st.maxParity)}};
    if (rnd.percent(8)) r["notes"] = kNotes[rnd.between(0, 4)];
    const bool young = std::string(st.lifeStage) == "calf" || std::string(st.lifeStage) == "weaning";
    // 80% of calves and weanlings take a dam, once at least one cow has been planned.
    if (young && !cows.empty() && rnd.percent(80)) r["dam_tag"] = cows[rnd.between(0, static_cast<int>(cows.size()) - 1)];
    // Home-bred young stock is born on the farm; older stock is often bought.
    const bool bought = !r.contains("dam_tag") && rnd.percent(young ? 20 : 55);
    // The time on the farm never exceeds the animal's age, so a bought animal never arrives before
    // its birth date.
    const int onFarmDays = std::min(ageDays, weightsPerAnimal * 30 + rnd.between(10, 400));
    r["date"] = daysBefore(today, bought ? onFarmDays : ageDays);
    if (bought) {
      // A multiple of 500 inside the stage's price range. For 180000 to 350000 it draws 360 to 700
      // and multiplies by 500.
      r["purchase_price"] = rnd.between(st.minPrice / 500, st.maxPrice / 500) * 500;
      const int how = rnd.between(1, 10);
      // 6 in 10 pay cash, 3 in 10 bank and 1 in 10 wallet.
      r["paid_from"] = how <= 6 ? "cash" : how <= 9 ? "bank" : "wallet";
    }
    a.weights = planWeights(rnd, st, bought ? onFarmDays : ageDays, weightsPerAnimal, today);
    if (rnd.percent(6)) {
      const int what = rnd.between(1, 10);
      // 6% of animals leave today: 60% by sale, 20% cull and 20% death. A death carries no amount
      // or account.
      const std::string event = what <= 6 ? "sale" : what <= 8 ? "cull" : "death";
      json e{{"event", event}, {"date", today}, {"reason", kReasons[rnd.between(0, 5)]}};
      if (event != "death") {
        e["amount"] = rnd.between(st.minPrice / 500, st.maxPrice / 500) * 500;
        e["paid_into"] = rnd.percent(50) ? "cash" : "bank";
      }
      a.exit = e;
    }
    // Added only after this animal's own dam was chosen, so it can be a dam only for animals
    // planned after it.
    if (isCow(r)) cows.push_back(r["tag_id"]);
    herd.push_back(std::move(a));
  }
  return herd;
}

}  // namespace velmora::demo
