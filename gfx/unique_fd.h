// The one owner of an open file descriptor: it closes the descriptor exactly once, when it is
// destroyed, reset or closed, and can be moved but never copied.
//
// Whoever holds a UniqueFd owns the descriptor; Get() lends it to a system call without giving
// it away. A descriptor of -1 owns nothing. Close() is for the one caller that must hear how
// closing went (a written file, whose last write errors show up only then); the destructor
// reports nothing, since it runs when an error is leaving already.
#pragma once

#include <unistd.h>

#include <utility>

namespace gfx {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Closes what is held, if anything, and holds `fd` instead.
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Gives the descriptor up without closing it; this then holds nothing.
  int Release() { return std::exchange(fd_, -1); }
  // Closes the descriptor and returns close's result (0, or -1 with errno set); 0 when nothing
  // is held.
  int Close() {
    const int fd = Release();
    return fd >= 0 ? ::close(fd) : 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace gfx
