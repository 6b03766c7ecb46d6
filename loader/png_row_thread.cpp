// The ring of raw rows, guarded by one mutex: each row costs two short critical sections, small
// beside its decoding.
#include "loader/png_row_thread.h"

#include <new>
#include <system_error>

#include "gfx/error.h"

namespace loader {

// Allocates the ring first and starts the converting thread last, because Run reads raw_ as soon
// as it starts. If no thread can be started, worker_ stays not joinable and Filled converts each
// row itself.
PngRowThread::PngRowThread(const PngRowConverter& converter, gfx::Bitmap& picture,
                           std::size_t rowBytes)
    : converter_(converter), picture_(picture), rowBytes_(rowBytes) {
  try {
    raw_ = std::make_unique_for_overwrite<std::uint8_t[]>(kRing * rowBytes);
  } catch (const std::bad_alloc&) {
    throw gfx::OutOfMemory();
  }
  try {
    worker_ = std::thread(&PngRowThread::Run, this);
  } catch (const std::system_error&) {
    // No thread to be had: Filled() converts each row itself.
  }
}

// Joins the thread even when decoding stops early or throws. A second Finish after an explicit one
// is harmless, because join is only called while the thread is joinable.
PngRowThread::~PngRowThread() { Finish(); }

std::uint8_t* PngRowThread::Free() {
  std::unique_lock lock(mutex_);
  // Since fewer than kRing slots are queued, next_ is never one still waiting for conversion.
  changed_.wait(lock, [this] { return used_ < kRing; });
  return raw_.get() + next_ * rowBytes_;
}

bool PngRowThread::Filled(std::uint32_t y, std::uint32_t first, std::uint32_t step) {
  // Without a thread, used_ and next_ never change, so Free hands out the same slot every time.
  if (!worker_.joinable()) {
    const std::uint32_t width = static_cast<std::uint32_t>(picture_.Width());
    if (!converter_.Convert(raw_.get() + next_ * rowBytes_, first, step, width,
                            picture_.Row(static_cast<int>(y)))) {
      invalid_ = true;
    }
    return !invalid_;
  }
  bool valid = true;
  {
    const std::lock_guard lock(mutex_);
    // The placement is stored under the lock before used_ grows, so Run never reads a half-written
    // one.
    placements_[next_] = {y, first, step};
    next_ = (next_ + 1) % kRing;
    ++used_;
    // This covers only rows already converted; an error in a row still queued shows up in a later
    // Filled or in Finish.
    valid = !invalid_;
  }
  // notify_all, because both Free and Run wait on the same condition variable.
  changed_.notify_all();
  return valid;
}

bool PngRowThread::Finish() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  // invalid_ is read after the join, so no lock is needed.
  return !invalid_;
}

void PngRowThread::Run() {
  const std::uint32_t width = static_cast<std::uint32_t>(picture_.Width());
  for (;;) {
    std::size_t slot = 0;
    Placement at;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return used_ > 0 || ending_; });
      // The thread returns only once ending_ is set and the queue is empty, so every row handed
      // over gets converted.
      if (used_ == 0) return;
      // Example: next_ = 3 and used_ = 2 give slot 1, then slot 2.
      slot = (next_ + kRing - used_) % kRing;  // the oldest row handed over
      at = placements_[slot];
    }
    // The conversion runs outside the lock. The slot still counts in used_, so Free cannot hand it
    // out until the decrement below.
    const bool valid = converter_.Convert(raw_.get() + slot * rowBytes_, at.first, at.step, width,
                                          picture_.Row(static_cast<int>(at.y)));
    {
      const std::lock_guard lock(mutex_);
      --used_;
      if (!valid) invalid_ = true;
    }
    changed_.notify_all();
  }
}

}  // namespace loader
