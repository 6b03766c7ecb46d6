// A full disk made of a regular file: a process whose files may not grow beyond a limit, with
// SIGXFSZ ignored, gets EFBIG ("File too large") from every write that would go past it, on any
// file system and for root as for anyone.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

// Limits the size of the files this process writes to `bytes` while the object lives, with
// SIGXFSZ ignored so that a write past it fails instead of ending the process. Only for a test
// that cannot run in a child (a window test); a headless test uses InChildWithFileSizeLimit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit();

 private:
  rlimit before_{};
  void (*signalBefore_)(int) = nullptr;
};

// Runs `body` in a child process whose files may not grow beyond `bytes`, and returns the text
// `body` returned, or "threw: <what>" when it threw. The child's memory is a copy of this
// process's, so `body` may use the test's objects, but nothing it changes comes back and a
// failed expectation inside it is lost: it reports what it saw in the text. Throws
// std::runtime_error when the child cannot be started or ends in another way.
std::string InChildWithFileSizeLimit(std::uint64_t bytes, const std::function<std::string()>& body);

}  // namespace testsupport
