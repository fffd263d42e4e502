#pragma once
// The sign-in throttle, in memory per running program, keyed by the
// normalised login ID: five failures within five minutes block that login
// ID for sixty seconds, even for the right password.
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "core/util/clock.h"

namespace velmora::team {

inline constexpr Millis kThrottleWindowMs = 5 * 60 * 1000;
inline constexpr Millis kThrottleBlockMs = 60 * 1000;
inline constexpr std::size_t kThrottleFailures = 5;

class SignInThrottle {
 public:
  explicit SignInThrottle(const Clock& clock) : clock_(clock) {}
  bool blocked(const std::string& loginId);
  void recordFailure(const std::string& loginId);
  void recordSuccess(const std::string& loginId);
  // Login IDs with failures still counted or a block still running.
  std::size_t tracked();

 private:
  struct Tries {
    std::deque<Millis> failures;
    Millis blockedUntil = 0;
  };
  const Clock& clock_;
  std::mutex lock_;
  std::map<std::string, Tries> tries_;
};

}  // namespace velmora::team
