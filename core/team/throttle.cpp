#include "core/team/throttle.h"

namespace velmora::team {

bool SignInThrottle::blocked(const std::string& loginId) {
  std::lock_guard guard(lock_);
  auto it = tries_.find(loginId);
  return it != tries_.end() && clock_.nowMillis() < it->second.blockedUntil;
}

void SignInThrottle::recordFailure(const std::string& loginId) {
  std::lock_guard guard(lock_);
  const Millis now = clock_.nowMillis();
  Tries& t = tries_[loginId];
  t.failures.push_back(now);
  while (!t.failures.empty() && now - t.failures.front() > kThrottleWindowMs) t.failures.pop_front();
  if (t.failures.size() >= kThrottleFailures) {
    t.blockedUntil = now + kThrottleBlockMs;
    t.failures.clear();
  }
}

void SignInThrottle::recordSuccess(const std::string& loginId) {
  std::lock_guard guard(lock_);
  tries_.erase(loginId);
}

}  // namespace velmora::team
