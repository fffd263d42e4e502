// The least-cost ration with every feed of the library as a candidate: the
// full suggestion (evaluating before and after, building the model, one
// solve, rounding) beside one plain GLPK solve of the same model, and the
// worst case where no ration fits and the model is solved again once per
// row to name the reason.
#include <benchmark/benchmark.h>
#include <glpk.h>


#include "core/feed/feed_library.h"
#include "core/ration/suggest.h"

using namespace velmora;
using namespace velmora::ration;

namespace {

// Every feed priced, so every one may be chosen.
feed::FeedList everyFeedPriced() {
  std::vector<feed::FarmRow> rows;
  int i = 0;
  for (const feed::Feed& f : feed::library()) {
    feed::FarmRow r{f.key};
    r.pricePerKg = f.price.value_or(10 + (i++ % 40) * 2.5);
    rows.push_back(r);
  }
  return feed::FeedList(rows);
}

struct Case {
  Group g;
  std::vector<Line> lines = {{"maize_silage", 28}, {"wheat_straw", 1},  {"maize_grain", 2.5},
                             {"wheat_bran", 1.5},  {"canola_meal", 2.5}, {"cottonseed_cake_undec", 1.5},
                             {"mineral_mixture", 0.15}, {"limestone", 0.12}, {"salt", 0.05}};
  std::vector<std::string> extra;
  feed::FeedList feeds = everyFeedPriced();
  Case() {
    for (const feed::Feed& f : feed::library()) extra.push_back(f.key);
  }
};

const Case& fits() {
  static const Case c;
  return c;
}

// A 150 kg animal asked for 80 litres: neither energy nor protein can be
// met, so leaving out any one row never helps and every row is tried.
const Case& fitsNothing() {
  static const Case c = [] {
    Case k;
    k.g.bw = 150;
    k.g.milk = 80;
    return k;
  }();
  return c;
}

// The model solved by GLPK directly, nothing of this program in between.
double plainGlpk(const LpModel& m) {
  glp_prob* p = glp_create_prob();
  glp_set_obj_dir(p, GLP_MIN);
  glp_add_rows(p, static_cast<int>(m.rows.size()));
  glp_add_cols(p, static_cast<int>(m.vars.size()));
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const LpRow& r = m.rows[i];
    const int type = r.lower && r.upper ? (*r.lower == *r.upper ? GLP_FX : GLP_DB) : r.lower ? GLP_LO : GLP_UP;
    glp_set_row_bnds(p, static_cast<int>(i) + 1, type, r.lower.value_or(0), r.upper.value_or(0));
  }
  std::vector<int> ia{0}, ja{0};
  std::vector<double> ar{0};
  for (std::size_t j = 0; j < m.vars.size(); ++j) {
    glp_set_col_bnds(p, static_cast<int>(j) + 1, GLP_LO, 0, 0);
    glp_set_obj_coef(p, static_cast<int>(j) + 1, m.vars[j].cost);
    for (auto [row, a] : m.vars[j].coef) {
      ia.push_back(row + 1);
      ja.push_back(static_cast<int>(j) + 1);
      ar.push_back(a);
    }
  }
  glp_load_matrix(p, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  glp_simplex(p, &parm);
  const double z = glp_get_obj_val(p);
  glp_delete_prob(p);
  return z;
}

void BM_RationSuggestEveryFeed(benchmark::State& state) {
  const Case& c = fits();
  const Suggestion first = suggest(c.g, c.lines, c.extra, c.feeds);
  if (!first.ok) {
    state.SkipWithError(("the benchmark's ration should fit: " + first.reason).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(suggest(c.g, c.lines, c.extra, c.feeds));
}
BENCHMARK(BM_RationSuggestEveryFeed)->Unit(benchmark::kMillisecond);

void BM_RationPlainGlpkSolve(benchmark::State& state) {
  const Case& c = fits();
  const SuggestModel m = suggestModel(c.g, c.lines, c.extra, c.feeds, evaluate(c.g, c.lines, c.feeds));
  state.counters["variables"] = static_cast<double>(m.lp.vars.size());
  state.counters["rows"] = static_cast<double>(m.lp.rows.size());
  glp_term_out(GLP_OFF);
  for (auto _ : state) benchmark::DoNotOptimize(plainGlpk(m.lp));
}
BENCHMARK(BM_RationPlainGlpkSolve)->Unit(benchmark::kMillisecond);

void BM_RationSuggestNothingFits(benchmark::State& state) {
  const Case& c = fitsNothing();
  const Suggestion first = suggest(c.g, c.lines, c.extra, c.feeds);
  if (first.ok || first.reason.rfind("No ration from these feeds meets", 0) != 0) {
    state.SkipWithError(("every row should be tried: " + first.reason).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(suggest(c.g, c.lines, c.extra, c.feeds));
}
BENCHMARK(BM_RationSuggestNothingFits)->Unit(benchmark::kMillisecond);

}  // namespace
