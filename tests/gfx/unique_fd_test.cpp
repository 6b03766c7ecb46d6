// The descriptor owner closes what it holds exactly once: on destruction, reset and close, and
// only in the owner a move leaves it in.
#include "gfx/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

// F_GETFD fails with -1 on a number that is not an open descriptor, so this tells whether a close
// happened.
bool IsOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFdTest, ClosesWhatItHoldsWhenDestroyed) {
  const int fd = OpenNull();
  ASSERT_GE(fd, 0);
  { const gfx::UniqueFd owner(fd); }
  // The owner was destroyed at the end of the block, so the number it held must no longer be open.
  EXPECT_FALSE(IsOpenDescriptor(fd));
}

TEST(UniqueFdTest, AMoveLeavesTheDescriptorWithTheNewOwnerAlone) {
  gfx::UniqueFd first(OpenNull());
  const int fd = first.Get();
  gfx::UniqueFd second(std::move(first));
  // A moved-from owner holds nothing, so its destructor closes nothing.
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Get(), fd);
  gfx::UniqueFd third;
  third = std::move(second);
  EXPECT_FALSE(second.IsOpen());
  // Two moves and the destruction of neither moved-from owner left the descriptor open.
  EXPECT_TRUE(IsOpenDescriptor(fd));
  third.Reset();
  EXPECT_FALSE(IsOpenDescriptor(fd));
}

TEST(UniqueFdTest, ResetClosesTheOldDescriptorAndHoldsTheNewOne) {
  gfx::UniqueFd owner(OpenNull());
  const int old = owner.Get();
  const int fresh = OpenNull();
  owner.Reset(fresh);
  // Reset closes the old descriptor before holding the new one.
  EXPECT_FALSE(IsOpenDescriptor(old));
  EXPECT_EQ(owner.Get(), fresh);
}

TEST(UniqueFdTest, ReleaseGivesTheDescriptorUpOpen) {
  gfx::UniqueFd owner(OpenNull());
  const int fd = owner.Release();
  EXPECT_FALSE(owner.IsOpen());
  EXPECT_TRUE(IsOpenDescriptor(fd));
  // Release handed ownership back, so the test closes the descriptor itself.
  close(fd);
}

TEST(UniqueFdTest, CloseReportsTheResultOnce) {
  gfx::UniqueFd owner(OpenNull());
  const int fd = owner.Get();
  EXPECT_EQ(owner.Close(), 0);
  EXPECT_FALSE(IsOpenDescriptor(fd));
  // A second Close with nothing held still returns 0.
  EXPECT_EQ(owner.Close(), 0);  // nothing held any more
}

}  // namespace
