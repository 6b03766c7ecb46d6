// The time bound of the open dialog's previews: its stop comes by itself once the time has passed
// and ends work that would otherwise never finish, and a stop from outside comes through at once.
#include "loader/stop_after.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "tests/support/test_limits.h"

namespace loader {
namespace {

// Work that never finishes by itself: it returns only once `token` is stopped.
void WaitForTheStop(std::stop_token token) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait(lock, token, [] { return false; });
}

TEST(StopAfterTest, TheBoundEndsWorkThatNeverFinishes) {
  const StopAfter bounded({}, std::chrono::milliseconds(20));
  WaitForTheStop(bounded.Token());
  EXPECT_TRUE(bounded.Stopped());
}

TEST(StopAfterTest, AStopFromOutsideComesThroughLongBeforeTheBound) {
  std::stop_source outer;
  const StopAfter bounded(outer.get_token(), testsupport::kBeyondAnyStall);
  EXPECT_FALSE(bounded.Stopped());
  outer.request_stop();
  EXPECT_TRUE(bounded.Token().stop_requested());
  WaitForTheStop(bounded.Token());
  EXPECT_TRUE(bounded.Stopped());
}

TEST(StopAfterTest, ABoundAlreadyPassedCountsAsStopped) {
  const StopAfter bounded({}, std::chrono::milliseconds(0));
  EXPECT_TRUE(bounded.Stopped());
}

}  // namespace
}  // namespace loader
