#pragma once
// The clock every service takes, so tests can fix "now".
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

using Millis = std::int64_t;  // milliseconds since 1970-01-01T00:00:00Z

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Millis nowMillis() const = 0;
};

class SystemClock final : public Clock {
 public:
  Millis nowMillis() const override;
};

// A clock that stands still until told to move; for tests and tools.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(Millis at) : at_(at) {}
  Millis nowMillis() const override { return at_; }
  void set(Millis at) { at_ = at; }
  void advance(Millis by) { at_ += by; }

 private:
  Millis at_;
};

const Clock& systemClock();

// "YYYY-MM-DDTHH:MM:SS.sssZ", the only form moments are stored in.
std::string isoMoment(Millis at);
// The UTC date "YYYY-MM-DD" of a moment.
std::string utcDate(Millis at);

}  // namespace velmora
