#include "core/util/future_day.h"

#include "core/api/api_error.h"

namespace velmora {

namespace {
constexpr Millis kGrace = 24LL * 60 * 60 * 1000;
}

std::string latestRecordDay(Millis now) { return utcDate(now + kGrace); }

void refuseFutureDay(const std::string& day, const std::string& latest) {
  // Days are YYYY-MM-DD text, so text order is day order.
  if (day > latest) throw api::invalidRequest("The date cannot be in the future.");
}

}  // namespace velmora
