// A helper's reply that a render waits for, as the window sees it: something that has come or
// not, and can be waited for until a deadline or a stop.
//
// The window waits for it with its own event loop running, so it must be able to ask whether
// the reply has come and to be woken when it does; how the helper's channel signals that stays
// here. A reply whose helper has gone counts as come: reading it says what happened.
#pragma once

#include <chrono>
#include <stop_token>

namespace pdfrender {

class HelperReply {
 public:
  // The reply arriving on `replyFd`, which stays open (and owned elsewhere) while this is used.
  explicit HelperReply(int replyFd) : replyFd_(replyFd) {}

  // Whether the reply has come, or its helper has gone.
  bool HasCome() const;
  // Blocks until the reply has come, the deadline has passed or `stop` is asked for (from any
  // thread), whichever is first.
  void Await(std::chrono::steady_clock::time_point deadline, std::stop_token stop = {}) const;

 private:
  int replyFd_;
};

}  // namespace pdfrender
