#pragma once
// What a ration gives one head a day against what the group needs: totals
// from the feed list, one bar per need, shares of dry matter, water, money.
#include <optional>
#include <string>
#include <vector>

#include "core/feed/feed_list.h"
#include "core/ration/group.h"
#include "core/ration/requirement.h"

namespace velmora::ration {

struct MineralTotal {
  double total = 0, absorbed = 0;  // g
};

struct Totals {
  double asFed = 0, dm = 0, dmPct = 0, forageDm = 0, ndf = 0, forageNdf = 0, starch = 0, fat = 0;  // kg, %
  double cp = 0, rdp = 0, de = 0, s = 0, cost = 0;  // g, g, Mcal, g, Rs
  std::vector<std::string> unpriced;
  MineralTotal ca, p, mg, na, cl, k;
};

enum class State { Short, Low, Ok, High, Over };

struct Bar {
  std::string key, label, unit;
  double supplied = 0, need = 0, pct = 0;
  State state = State::Ok;
  bool detail = false;
};

struct Shares {  // % of the dry matter
  double cp = 0, rdp = 0, s = 0, ca = 0, p = 0, mg = 0, k = 0, na = 0, cl = 0;
  double ndf = 0, forageNdf = 0, starch = 0, fat = 0, forage = 0;
};

struct Money {
  double cost = 0, income = 0, iofc = 0;
  std::optional<double> feedShare, perLitre, perKgDm, breakEven;
  bool complete = true;
};

struct Evaluation {
  Requirement req;
  Totals totals;
  std::vector<Bar> bars;
  std::optional<double> milkByEnergy, milkByProtein;
  double energy = 0;  // Mcal supplied
  Shares pct;
  std::optional<double> caToP, feedEfficiency, waterLitres;
  double dcad = 0;
  Money money;

  const Bar* bar(const std::string& key) const;
};

Totals totalsOf(const std::vector<Line>& lines, const feed::FeedList& feeds);
Evaluation evaluate(const Group& g, const std::vector<Line>& lines, const feed::FeedList& feeds);
// The state of a bar by its key and % of need.
State barState(const std::string& key, double pct, const Group& g);

std::string_view stateName(State s);
json toJson(const Evaluation& e);

}  // namespace velmora::ration
