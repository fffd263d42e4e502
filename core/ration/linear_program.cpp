/*
 * Turns an LpModel into a GLPK problem and solves it by the primal simplex, one solve at a time
 * under a global mutex. solve copies rows, columns and non-zero coefficients into GLPK, shifting
 * every index up by one because GLPK counts from 1. It then maps GLPK's return code and final
 * status onto LpStatus, and reads the objective and variable values only for an optimal answer.
 * LpModel::without makes a copy with one row dropped, renumbering the rows that stay so each
 * variable's coefficients still point at the same rows.
 */
#include "core/ration/linear_program.h"

#include <glpk.h>

#include <mutex>

namespace velmora::ration {

namespace {

// GLPK writes to the terminal unless told not to; its messages are never
// wanted here (a refused model is answered in words by the caller).
int silent(void*, const char*) { return 1; }

// GLPK's environment is per thread at best; one solve at a time keeps it
// safe whatever the build.
std::mutex gSolve;

// Owns the GLPK problem, so it is deleted on every return from solve, the early ones included.
struct Problem {
  glp_prob* p = glp_create_prob();
  ~Problem() { glp_delete_prob(p); }
};

// Picks GLPK's bound kind from which bounds are present; for example lower 2 and upper 2 give
// GLP_FX, lower 0 and upper 5 give GLP_DB, and no bounds give a free row.
int boundType(const LpRow& r) {
  if (r.lower && r.upper) return *r.lower == *r.upper ? GLP_FX : GLP_DB;
  if (r.lower) return GLP_LO;
  if (r.upper) return GLP_UP;
  return GLP_FR;
}

}  // namespace

int LpModel::addRow(std::string name, std::optional<double> lower, std::optional<double> upper) {
  rows.push_back({std::move(name), lower, upper});
  return static_cast<int>(rows.size()) - 1;
}

// moved maps each old row index to its new one, or -1 for the skipped row; with rows 0,1,2 and
// skip 1 it is {0,-1,1}. Coefficients on the skipped row are dropped, and a skip outside the rows
// keeps every row.
LpModel LpModel::without(int skip) const {
  LpModel m;
  std::vector<int> moved(rows.size(), -1);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (i != skip) {
      moved[i] = static_cast<int>(m.rows.size());
      m.rows.push_back(rows[i]);
    }
  for (const LpVar& v : vars) {
    LpVar c{v.name, v.cost, {}};
    for (auto [row, a] : v.coef)
      if (moved[row] >= 0) c.coef.push_back({moved[row], a});
    m.vars.push_back(std::move(c));
  }
  return m;
}

LpResult solve(const LpModel& model, int timeLimitMs) {
  std::lock_guard<std::mutex> lock(gSolve);
  glp_term_out(GLP_OFF);
  glp_term_hook(silent, nullptr);
  Problem prob;
  glp_prob* p = prob.p;
  glp_set_obj_dir(p, GLP_MIN);
  const int m = static_cast<int>(model.rows.size()), n = static_cast<int>(model.vars.size());
  // Rows and columns are added only when there are some, since GLPK does not accept adding zero of
  // them.
  if (m > 0) glp_add_rows(p, m);
  if (n > 0) glp_add_cols(p, n);
  for (int i = 0; i < m; ++i) {
    const LpRow& r = model.rows[i];
    glp_set_row_name(p, i + 1, r.name.c_str());
    glp_set_row_bnds(p, i + 1, boundType(r), r.lower.value_or(0), r.upper.value_or(0));
  }
  // GLPK reads the triplet arrays from index 1, so each vector starts with an unused entry at
  // index 0.
  std::vector<int> ia{0}, ja{0};
  std::vector<double> ar{0};
  for (int j = 0; j < n; ++j) {
    const LpVar& v = model.vars[j];
    glp_set_col_name(p, j + 1, v.name.c_str());
    // Every variable is bounded below by zero and has no upper bound.
    glp_set_col_bnds(p, j + 1, GLP_LO, 0, 0);
    glp_set_obj_coef(p, j + 1, v.cost);
    for (auto [row, a] : v.coef) {
      if (a == 0) continue;
      ia.push_back(row + 1);
      ja.push_back(j + 1);
      ar.push_back(a);
    }
  }
  if (ia.size() > 1) glp_load_matrix(p, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());

  LpResult result;
  // With no variables nothing is solved and the default Failed status is returned.
  if (n == 0) return result;
  glp_scale_prob(p, GLP_SF_AUTO);
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.tm_lim = timeLimitMs;
  parm.it_lim = kSolveIterationLimit;
  parm.presolve = GLP_OFF;  // keeps the primal and dual statuses to tell infeasible from unbounded
  const int rc = glp_simplex(p, &parm);
  // Only the time limit gets its own status; any other non-zero code, the iteration limit among
  // them, counts as Failed.
  if (rc == GLP_ETMLIM) {
    result.status = LpStatus::TimedOut;
  } else if (rc != 0) {
    result.status = LpStatus::Failed;
  } else {
    const int status = glp_get_status(p);
    if (status == GLP_OPT) result.status = LpStatus::Optimal;
    else if (status == GLP_NOFEAS || glp_get_prim_stat(p) == GLP_NOFEAS) result.status = LpStatus::Infeasible;
    else if (status == GLP_UNBND) result.status = LpStatus::Unbounded;
    else result.status = LpStatus::Failed;
  }
  glp_term_hook(nullptr, nullptr);
  // values is filled only for an optimal result, so only then does it hold one entry per variable.
  if (result.status != LpStatus::Optimal) return result;
  result.objective = glp_get_obj_val(p);
  for (int j = 0; j < n; ++j) result.values.push_back(glp_get_col_prim(p, j + 1));
  return result;
}

}  // namespace velmora::ration
