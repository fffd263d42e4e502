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
  // Anyone can type any login ID: forget those whose failures have all
  // aged out, so the map stays as small as the recent tries.
  std::erase_if(tries_, [&](const auto& entry) {
    const Tries& t = entry.second;
    return now >= t.blockedUntil && (t.failures.empty() || now - t.failures.back() > kThrottleWindowMs);
  });
  Tries& t = tries_[loginId];
  t.failures.push_back(now);
  while (!t.failures.empty() && now - t.failures.front() > kThrottleWindowMs) t.failures.pop_front();
  if (t.failures.size() >= kThrottleFailures) {
    t.blockedUntil = now + kThrottleBlockMs;
    t.failures.clear();
  }
}

std::size_t SignInThrottle::tracked() {
  std::lock_guard guard(lock_);
  return tries_.size();
}

void SignInThrottle::recordSuccess(const std::string& loginId) {
  std::lock_guard guard(lock_);
  tries_.erase(loginId);
}

}  // namespace velmora::team
