#pragma once
// A small linear programme and its solution by GLPK's simplex: minimise a
// linear cost over non-negative variables under named rows, each bounded
// below, above, on both sides, or fixed. GLPK prints nothing and every
// solve has a time limit, so a bad model cannot hang a request.
#include <optional>
#include <string>
#include <vector>

namespace velmora::ration {

struct LpRow {
  std::string name;
  std::optional<double> lower, upper;  // both equal: an equality
};

struct LpVar {
  std::string name;
  double cost = 0;
  std::vector<std::pair<int, double>> coef;  // row index, coefficient
};

struct LpModel {
  std::vector<LpRow> rows;
  std::vector<LpVar> vars;
  int addRow(std::string name, std::optional<double> lower, std::optional<double> upper);
  // The same model without row `skip`.
  LpModel without(int skip) const;
};

enum class LpStatus { Optimal, Infeasible, Unbounded, TimedOut, Failed };

struct LpResult {
  LpStatus status = LpStatus::Failed;
  double objective = 0;
  std::vector<double> values;  // per variable, when optimal
};

inline constexpr int kSolveTimeLimitMs = 2000;
inline constexpr int kSolveIterationLimit = 32768;

LpResult solve(const LpModel& model, int timeLimitMs = kSolveTimeLimitMs);

}  // namespace velmora::ration
