// A stop that comes by itself once a time has passed, or when another stop comes first.
//
// Decoders look at a std::stop_token between rows; this gives them one that also ends work that
// has run past its time, without their knowing about clocks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace loader {

class StopAfter {
 public:
  using Clock = std::chrono::steady_clock;

  StopAfter(std::stop_token outer, Clock::duration bound);
  // Ends the timer and waits for it.
  ~StopAfter() = default;

  StopAfter(const StopAfter&) = delete;
  StopAfter& operator=(const StopAfter&) = delete;

  std::stop_token Token() const { return source_.get_token(); }
  // Whether the stop came, or the time has passed (even if the timer has yet to see it).
  bool Stopped() const { return source_.stop_requested() || Clock::now() >= deadline_; }

 private:
  std::stop_source source_;
  Clock::time_point deadline_;
  std::stop_callback<std::function<void()>> forward_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread timer_;  // last: it uses the members above
};

}  // namespace loader
