#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace engine {

// Wall time for what must make sense across runs of the app (event times, session
// starts, back-off). Tests hand in a manual one and move it, also backwards.
class UnixClock {
 public:
  virtual ~UnixClock() = default;
  // Seconds since 1970 with their fraction.
  virtual double now_precise() const = 0;
  int64_t now() const { return static_cast<int64_t>(std::floor(now_precise())); }
};

class SystemUnixClock : public UnixClock {
 public:
  double now_precise() const override {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
};

class ManualUnixClock : public UnixClock {
 public:
  explicit ManualUnixClock(double start = 1'700'000'000.0) : now_(start) {}
  double now_precise() const override { return now_; }
  void set(double unix_seconds) { now_ = unix_seconds; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};

}  // namespace engine
