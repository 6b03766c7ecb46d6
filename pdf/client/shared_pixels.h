// The shared memory a page is rendered into, made by the window at a size it computes itself.
//
// The memory is a memfd of exactly width x height colour values, sealed so that no one (the
// helper included) can shrink or grow it. The helper writes the pixels through its own mapping;
// once it has exited and been reaped, TakeBitmap maps the memory as the picture's own pixels,
// without a copy.
#pragma once

#include <cstddef>
#include <optional>

#include "gfx/bitmap.h"
#include "gfx/unique_fd.h"

namespace pdfrender {

class SharedPixels {
 public:
  // Throws gfx::OutOfMemory() when the size overflows or cannot be had.
  SharedPixels(int width, int height);
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  int Fd() const { return fd_.Get(); }
  std::size_t Bytes() const { return bytes_; }

  // The picture over the memory. Call only when no other process can write it any more; once.
  gfx::Bitmap TakeBitmap();

 private:
  int width_;
  int height_;
  std::size_t bytes_ = 0;
  gfx::UniqueFd fd_;
};

// width x height x 4 bytes, or nothing when that does not fit.
std::optional<std::size_t> PictureBytes(int width, int height);

}  // namespace pdfrender
