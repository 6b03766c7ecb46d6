// A picture in memory: width x height colour values, row-major, top row first, contiguous.
//
// Pixels are 0x00BBGGRR with the top byte 0. A read outside the bitmap gives kInvalidColour.
// The empty 0 x 0 bitmap is valid. Copies are deep: a copy never shares pixels with its source,
// and two bitmaps are equal when they have the same size and the same pixels.
// The pixels are normally the bitmap's own, a mapping of their own for a large picture
// (pixel_memory.h) so that they go back to the system with the bitmap; a bitmap may also adopt
// pixels mapped elsewhere (a page rendered into shared memory), which it hands back to their
// owner's release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/colour.h"
#include "gfx/geometry.h"

namespace gfx {

// Gives a bitmap's pixels back to whoever provided them: delete[] for small ones of its own,
// `release` for its own mapping and for adopted ones.
struct PixelOwner {
  void (*release)(Colour* pixels, std::size_t bytes) = nullptr;
  std::size_t bytes = 0;
  void operator()(Colour* pixels) const noexcept {
    if (release) {
      release(pixels, bytes);
    } else {
      delete[] pixels;
    }
  }
};

class Bitmap {
 public:
  Bitmap() = default;
  // A width x height bitmap filled with `fill`. Throws GraphicsError("Out of memory") when the
  // pixels cannot be had.
  Bitmap(int width, int height, Colour fill);
  // A width x height bitmap whose pixels are left for the caller to write (decoders use this to
  // avoid touching memory twice). Same error as above.
  static Bitmap Uninitialised(int width, int height);
  // A width x height bitmap over `pixels`, which it owns from now on and gives to
  // release(pixels, bytes) when it no longer needs them; bytes is width x height x 4.
  using ReleasePixels = void (*)(Colour* pixels, std::size_t bytes);
  static Bitmap Adopt(int width, int height, Colour* pixels, ReleasePixels release);

  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap() = default;

  friend bool operator==(const Bitmap& a, const Bitmap& b);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Size Dimensions() const { return {width_, height_}; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Colour Pixel(int x, int y) const {
    return Contains(x, y) ? pixels_[Index(x, y)] : kInvalidColour;
  }
  // Writes inside the bitmap only; a point outside is ignored.
  void SetPixel(int x, int y, Colour c) {
    if (Contains(x, y)) pixels_[Index(x, y)] = c;
  }

  Colour* Row(int y) { return pixels_.get() + Index(0, y); }
  const Colour* Row(int y) const { return pixels_.get() + Index(0, y); }
  Colour* Data() { return pixels_.get(); }
  const Colour* Data() const { return pixels_.get(); }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Colour[], PixelOwner> pixels_;
};

}  // namespace gfx
