#pragma once
// The facts and advice shown under a ration: what its dry matter is made
// of against the aims, and what to fix, check or note.
#include <string>
#include <vector>

#include "core/ration/evaluation.h"

namespace velmora::ration {

struct Fact {
  std::string id, label, value, target, level;  // level ok, warn, bad
};

struct Warning {
  std::string id, level, text;  // level bad, warn, info
};

struct Checks {
  std::vector<Fact> facts;
  std::vector<Warning> warnings;  // bad, then warn, then info
};

// Nothing when the ration has no dry matter.
Checks checks(const Group& g, const std::vector<Line>& lines, const feed::FeedList& feeds, const Evaluation& e);
json toJson(const Checks& c);

// A number with `places` decimals, as the texts write it.
std::string fixed(double v, int places = 1);
// A number with at most three decimals and no trailing zeros ("0.135", "5").
std::string plain(double v);

}  // namespace velmora::ration
