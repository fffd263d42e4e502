#pragma once
// The least-cost ration: the cheapest mix of the farm's priced feeds that
// meets the group's needs and the fibre, starch and fat limits, or in words
// the need that no mix of these feeds can meet.
#include <optional>
#include <string>
#include <vector>

#include "core/ration/evaluation.h"
#include "core/ration/linear_program.h"

namespace velmora::ration {

struct Suggestion {
  bool ok = false;
  std::string reason;       // when not ok
  std::vector<Line> lines;  // when ok
  std::optional<Evaluation> before, after;
};

// The model the suggestion solves, with the feeds of its variables; a
// refusal in words (too few feeds, missing prices) instead when it cannot
// be built.
struct SuggestModel {
  std::string refusal;
  LpModel lp;
  std::vector<const feed::Feed*> feeds;  // one per variable
  std::vector<std::string> words;        // per row of the needs table; empty for caps
};

SuggestModel suggestModel(const Group& g, const std::vector<Line>& lines, const std::vector<std::string>& extra,
                          const feed::FeedList& feeds, const Evaluation& before);
Suggestion suggest(const Group& g, const std::vector<Line>& lines, const std::vector<std::string>& extra,
                   const feed::FeedList& feeds);
// Kilograms as fed rounded to the feed's step (0.5 forages, 0.01 minerals
// and additives, 0.05 fats, 0.1 the rest), then to two decimals.
double roundToStep(const feed::Feed& f, double kgAsFed);

json toJson(const Suggestion& s);

}  // namespace velmora::ration
