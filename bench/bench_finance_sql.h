#pragma once
// The plain SQL beside each finance benchmark: the queries that read the
// rows a statement is made of, written out here on their own so the
// benchmark measures them apart from the program.
#include <sqlite3.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace velmora::bench {

struct PlainParams {
  std::string farmId, from, to, monthFrom;
  std::map<std::string, std::string> accounts;  // code → id
};

// Parameters by name, bound in order: farm, from, to, month (the month's
// first day) or "account:CODE".
struct PlainQuery {
  std::string sql;
  std::vector<std::string> binds;
};

void bind(sqlite3_stmt* st, const PlainQuery& q, const PlainParams& p);

std::vector<PlainQuery> summarySql();
std::vector<PlainQuery> cashBookSql();
std::vector<PlainQuery> ledgerSql(const std::string& code);
std::vector<PlainQuery> accountNetsSql();
// The same sums as the books read them before the lines carried their day
// and paise: every line joined to its entry for the date, REAL amounts cast
// to paise line by line. Kept to show what the added columns buy.
std::vector<PlainQuery> accountNetsJoinedSql();
std::vector<PlainQuery> profitLossSql();
std::vector<PlainQuery> ageingSql();
std::vector<PlainQuery> herdValueSql();

}  // namespace velmora::bench
