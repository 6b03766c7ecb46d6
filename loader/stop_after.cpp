// The timer thread of StopAfter.
#include "loader/stop_after.h"

#include <utility>

namespace loader {

StopAfter::StopAfter(std::stop_token outer, Clock::duration bound)
    : deadline_(Clock::now() + bound),
      forward_(std::move(outer), std::function<void()>([this] { source_.request_stop(); })),
      timer_([this](std::stop_token ended) {
        std::unique_lock lock(mutex_);
        // Returns early when the owner ends the timer; otherwise at the deadline.
        if (!wake_.wait_until(lock, ended, deadline_, [] { return false; })) {
          if (!ended.stop_requested()) source_.request_stop();
        }
      }) {}

}  // namespace loader
