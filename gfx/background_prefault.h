// Faulting a fresh pixel buffer's memory in on a second thread while a decoder fills it.
//
// The first write to each page of a new buffer makes the kernel find and zero a page, which for
// a 400 MB picture is a third of a JPEG's decoding time, and more on a virtual machine whose host
// took back the free memory (the kernel reports free 2 MB blocks to it): the host then backs each
// page again on its first touch. Asked for on another core, that work overlaps the decoding, for
// every decoder, the fastest (BMP, a bilevel TIFF) included, since fresh memory is then slower to
// come by than any of them writes. The pages are populated without being written
// (MADV_POPULATE_WRITE), so nothing races with the decoder's own writes: a page the decoder
// reached first is simply left alone. Where the system lacks the call, nothing happens.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace gfx {

class BackgroundPrefault {
 public:
  // Where the decoder writes first: the thread starts at the other end, so that the two fault
  // their own parts instead of contending for the same pages.
  enum class DecoderStarts { kAtTheStart, kAtTheEnd };
  // Starts populating [start, start + bytes) from the end the decoder does not start at (back
  // to front for a decoder that writes from the start), unless the buffer is too small for a
  // thread to pay off. The buffer must outlive this object.
  BackgroundPrefault(void* start, std::size_t bytes,
                     DecoderStarts decoder = DecoderStarts::kAtTheStart);
  // Stops at the next step (a few megabytes) and waits for the thread.
  ~BackgroundPrefault();

  BackgroundPrefault(const BackgroundPrefault&) = delete;
  BackgroundPrefault& operator=(const BackgroundPrefault&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace gfx
