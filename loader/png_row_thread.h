// Converting a PNG picture's rows on a second thread while libspng decodes the next ones, so that
// the conversion into the picture is off the decoding thread.
//
// The decoding thread takes a free raw row with Free(), has libspng decode into it and hands it
// over with Filled(y, first, step); the converting thread converts it into the picture's row y
// (the pixels first, first + step, ...) and frees it again, in the order they were handed over. A
// small ring of raw rows bounds the memory. A row whose palette index lies beyond the palette is
// remembered; Finish() waits until every row handed over is converted and tells whether they all
// were valid, so that the first error in row order is the one reported.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "gfx/bitmap.h"
#include "loader/png_rows.h"

namespace loader {

// Below this many pixels a picture converts in a few milliseconds, less than a thread is worth.
inline constexpr std::uint64_t kThreadedPixels = std::uint64_t{1} << 22;

class PngRowThread {
 public:
  // Throws "Out of memory" when the ring cannot be had. `converter` and `picture` must outlive
  // this object.
  PngRowThread(const PngRowConverter& converter, gfx::Bitmap& picture, std::size_t rowBytes);
  ~PngRowThread();
  PngRowThread(const PngRowThread&) = delete;
  PngRowThread& operator=(const PngRowThread&) = delete;

  // A raw row no conversion uses any more; waits while every row of the ring is in use.
  std::uint8_t* Free();
  // Hands the row Free() gave over as the pixels x = first, first + step, ... of the picture's
  // row y. Returns false once a row handed over before has turned out invalid: decoding can stop.
  bool Filled(std::uint32_t y, std::uint32_t first, std::uint32_t step);
  // Waits until every row handed over is converted; false when one of them was invalid.
  bool Finish();

 private:
  static constexpr std::size_t kRing = 8;
  void Run();

  const PngRowConverter& converter_;
  gfx::Bitmap& picture_;
  std::size_t rowBytes_;
  std::unique_ptr<std::uint8_t[]> raw_;  // kRing rows of rowBytes_
  struct Placement {
    std::uint32_t y = 0, first = 0, step = 1;
  };
  Placement placements_[kRing];

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;  // the slot Free() gives
  std::size_t used_ = 0;  // slots handed over and not yet converted
  bool ending_ = false;   // no more rows come
  bool invalid_ = false;  // a converted row had an index beyond the palette
  std::thread worker_;
};

}  // namespace loader
