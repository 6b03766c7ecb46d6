// A helper's reply as the window waits for it: it has come once its channel holds bytes or is
// closed, and a wait for it ends when it comes or when a stop is asked for from another thread.
#include "pdf/client/helper_reply.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "gfx/unique_fd.h"
#include "tests/support/test_limits.h"

namespace pdfrender {
namespace {

struct Channel {
  gfx::UniqueFd read;
  gfx::UniqueFd write;
  Channel() {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    read.Reset(fds[0]);
    write.Reset(fds[1]);
  }
};

std::chrono::steady_clock::time_point FarOff() {
  return std::chrono::steady_clock::now() + testsupport::kBeyondAnyStall;
}

TEST(HelperReplyTest, HasComeOnceTheChannelHoldsBytesOrIsClosed) {
  Channel channel;
  const HelperReply reply(channel.read.Get());
  EXPECT_FALSE(reply.HasCome());
  const char byte = 1;
  ASSERT_EQ(write(channel.write.Get(), &byte, 1), 1);
  EXPECT_TRUE(reply.HasCome());

  Channel closed;
  closed.write.Reset();
  EXPECT_TRUE(HelperReply(closed.read.Get()).HasCome());
}

TEST(HelperReplyTest, AWaitEndsWhenTheReplyComes) {
  Channel channel;
  const HelperReply reply(channel.read.Get());
  std::jthread helper([&channel] {
    const char byte = 1;
    EXPECT_EQ(write(channel.write.Get(), &byte, 1), 1);
  });
  reply.Await(FarOff());
  EXPECT_TRUE(reply.HasCome());
}

TEST(HelperReplyTest, AStopFromAnotherThreadEndsAWaitForAReplyThatNeverComes) {
  Channel channel;
  const HelperReply reply(channel.read.Get());
  std::stop_source stop;
  std::jthread stopper([&stop] { stop.request_stop(); });
  reply.Await(FarOff(), stop.get_token());
  EXPECT_FALSE(reply.HasCome());
}

TEST(HelperReplyTest, AStopAskedForBeforeTheWaitEndsItAtOnce) {
  Channel channel;
  std::stop_source stop;
  stop.request_stop();
  HelperReply(channel.read.Get()).Await(FarOff(), stop.get_token());
}

TEST(HelperReplyTest, APassedDeadlineEndsTheWaitAtOnce) {
  Channel channel;
  HelperReply(channel.read.Get()).Await(std::chrono::steady_clock::now());
}

}  // namespace
}  // namespace pdfrender
