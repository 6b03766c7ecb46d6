// Waiting for a helper's reply with poll, woken early through a pipe when a stop is asked for.
#include "pdf/client/helper_reply.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "gfx/unique_fd.h"

namespace pdfrender {

bool HelperReply::HasCome() const {
  pollfd p{replyFd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

void HelperReply::Await(std::chrono::steady_clock::time_point deadline,
                        std::stop_token stop) const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
  if (left <= 0 || stop.stop_requested()) return;
  pollfd waits[2] = {{replyFd_, POLLIN, 0}, {-1, POLLIN, 0}};
  gfx::UniqueFd wakeRead, wakeWrite;
  int fds[2];
  if (stop.stop_possible() && pipe2(fds, O_CLOEXEC) == 0) {
    wakeRead.Reset(fds[0]);
    wakeWrite.Reset(fds[1]);
    waits[1].fd = wakeRead.Get();
  }
  // Runs at once when the stop was asked for already; it is gone before the pipe is closed.
  const std::stop_callback wake(stop, [&wakeWrite] {
    const char byte = 0;
    if (wakeWrite.IsOpen()) (void)!write(wakeWrite.Get(), &byte, 1);
  });
  poll(waits, waits[1].fd >= 0 ? 2 : 1, static_cast<int>(left + 1));
}

}  // namespace pdfrender
