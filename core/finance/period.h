#pragma once
// The period lock and closing a year. Writes `locked_through` in
// `fin_settings`; posts `closing` entries through the ledger.
#include <optional>
#include <string>

#include "core/finance/ledger.h"

namespace velmora::finance {

struct YearSpan {
  std::string from;
  std::string to;
};

// The accounting year holding `date` when years start on `startMonth`
// (1-12): from the 1st of that month to the last day of the month before it.
YearSpan accountingYear(const std::string& date, int startMonth);

class Period {
 public:
  explicit Period(Ledger& ledger, db::Sql& sql) : ledger_(ledger), sql_(sql) {}

  // The latest date of a `closing` entry, or none.
  std::optional<std::string> lastYearClosed(const std::string& farmId);
  // Sets the lock; never below the last closed year end. Answers the lock.
  std::optional<std::string> lock(const std::string& farmId, const std::optional<std::string>& through,
                                  const std::string& today);
  struct Closed {
    std::string id;
    std::string lockedThrough;
  };
  // Moves every income and expense balance up to the year end into
  // retained earnings, once per year end; raises the lock to it.
  Closed closeYear(const std::string& farmId, const std::string& yearEnd, const std::string& today,
                   const std::string& createdBy);

 private:
  Ledger& ledger_;
  db::Sql& sql_;
};

}  // namespace velmora::finance
