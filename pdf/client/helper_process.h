// One run of the PDF render helper: started with its descriptors in place, ended through a
// pidfd, and reaped.
//
// The helper gets the document (and, for a render, the page's shared memory) as open
// descriptors and nothing else of ours; its standard error goes to /dev/null. The window never
// signals it by process id, which could be reused after it exits: only through the pidfd.
// Destroying a run that is still going kills it and reaps it.
#pragma once

#include <string>
#include <vector>

#include "gfx/unique_fd.h"

namespace pdfrender {

// How a helper run ended.
struct HelperExit {
  bool exitedNormally = false;  // false: ended by a signal
  int code = 0;                 // the exit status, or the signal's number
};

class HelperProcess {
 public:
  // Starts `program` with `arguments` (not counting its own name). documentFd becomes its
  // kDocumentFd and pixelsFd (when not -1) its kPixelsFd. Throws std::runtime_error when it
  // cannot start.
  HelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                int documentFd, int pixelsFd);
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  int RequestFd() const { return requestFd_.Get(); }  // write requests here
  int ReplyFd() const { return replyFd_.Get(); }      // read replies here
  int PidFd() const { return pidFd_.Get(); }          // readable once the helper has ended

  // Closes the request channel, which asks the helper to end when it is done.
  void CloseRequests();
  // Ends the helper at once (SIGKILL through the pidfd).
  void Kill();
  // Waits for the helper to end and reaps it. Call once.
  HelperExit Wait();

 private:
  gfx::UniqueFd requestFd_;
  gfx::UniqueFd replyFd_;
  gfx::UniqueFd pidFd_;
  bool reaped_ = false;
};

// The helper next to the running program: <its folder>/../libexec/kelvara/kelvara-render-pdf,
// found from /proc/self/exe, never through PATH.
std::string DefaultHelperPath();

}  // namespace pdfrender
