// Faulting a fresh pixel buffer's memory in on a second thread while a decoder fills it.
//
// The first write to each page of a new buffer makes the kernel find and zero a page, which for
// a 400 MB picture is a third of a JPEG's decoding time. Asked for on another core, that work
// overlaps the decoding. Only for decoders slower than the faulting: one that writes faster (a
// bilevel TIFF) gains nothing and loses to the two threads' contention in the kernel. The pages are
// populated without being written (MADV_POPULATE_WRITE), so nothing races with the decoder's own
// writes: a page the decoder reached first is simply left alone. Where the system lacks the call,
// nothing happens.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace gfx {

class BackgroundPrefault {
 public:
  // Starts populating [start, start + bytes) back to front, unless the buffer is too small for
  // a thread to pay off. The buffer must outlive this object.
  BackgroundPrefault(void* start, std::size_t bytes);
  // Stops at the next step (a few megabytes) and waits for the thread.
  ~BackgroundPrefault();

  BackgroundPrefault(const BackgroundPrefault&) = delete;
  BackgroundPrefault& operator=(const BackgroundPrefault&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace gfx
