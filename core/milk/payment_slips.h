#pragma once
// A buyer's payment slips: the milk amount the company paid for a period,
// its incentive and deduction lines and the money received, checked
// against the farm's own deliveries of the period and posted as one entry.
// Owns `milk_statements` and `milk_statement_lines`. While a slip is active
// no other active slip of the buyer may overlap its period.
#include <optional>
#include <string>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::milk {

struct SlipLineInput {
  std::string type, label;
  std::optional<std::string> from, to;
  double amount = 0;
};

struct SlipInput {
  std::string key, partyId, periodFrom, periodTo, slipDate;
  std::optional<std::string> slipRef, receivedInto, note;
  std::optional<double> buyerLitres;
  double buyerAmount = 0, received = 0;
  std::vector<SlipLineInput> lines;
};

struct SlipSaved {
  std::string id;
  double ourLitres = 0, ourAmount = 0;
  bool duplicate = false;
};

// The kind of a line type (incentive or deduction); none for an unknown type.
std::optional<std::string> slipLineKind(const std::string& type);

class PaymentSlips {
 public:
  PaymentSlips(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  SlipSaved record(const api::Actor& actor, const SlipInput& in);
  // Slips whose period overlaps `from` to `to`, newest period first, each
  // with its lines.
  void writeList(JsonOut& out, const std::string& farmId, const std::string& from, const std::string& to);

 private:
  void refuseOverlap(const std::string& farmId, const std::string& buyerName, const SlipInput& in);
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::milk
