// Allocating, filling, copying and comparing bitmap pixels; allocation failures become "Out of
// memory". Large pixel buffers are mappings of their own (pixel_memory.h).
#include "gfx/bitmap.h"

#include <algorithm>
#include <new>
#include <utility>

#include "gfx/error.h"
#include "gfx/pixel_memory.h"

namespace gfx {

// Buffers of kSmallestMappedPixels bytes or more get a mapping of their own, given back through
// UnmapPixels with their byte count; smaller ones come from new[] and leave PixelOwner's release
// null, so delete[] frees them. A zero-area bitmap holds no pixels.
Bitmap Bitmap::Uninitialised(int width, int height) {
  Bitmap b;
  // Checked before the multiplication, so a negative side never becomes a huge unsigned count.
  if (width < 0 || height < 0) throw BitmapImageNotValid();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count > 0) {
    try {
      const std::size_t bytes = count * sizeof(Colour);
      if (bytes >= kSmallestMappedPixels) {
        b.pixels_ =
            std::unique_ptr<Colour[], PixelOwner>(MapPixels(bytes), PixelOwner{UnmapPixels, bytes});
      } else {
        b.pixels_.reset(std::make_unique_for_overwrite<Colour[]>(count).release());
      }
    } catch (const std::bad_alloc&) {
      throw OutOfMemory();
    }
  }
  b.width_ = width;
  b.height_ = height;
  return b;
}

// Nothing is checked here; release later receives width x height x sizeof(Colour) bytes.
Bitmap Bitmap::Adopt(int width, int height, Colour* pixels, ReleasePixels release) {
  Bitmap b;
  b.pixels_ = std::unique_ptr<Colour[], PixelOwner>(
      pixels, PixelOwner{release, static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height) * sizeof(Colour)});
  b.width_ = width;
  b.height_ = height;
  return b;
}

Bitmap::Bitmap(int width, int height, Colour fill) : Bitmap(Uninitialised(width, height)) {
  std::fill_n(pixels_.get(), PixelCount(), fill);
}

// Going through Uninitialised gives copies the same "Out of memory" error.
Bitmap::Bitmap(const Bitmap& other) : Bitmap(Uninitialised(other.width_, other.height_)) {
  std::copy_n(other.pixels_.get(), PixelCount(), pixels_.get());
}

// Equal sizes reuse the existing buffer; otherwise the copy is built first, so a failed allocation
// leaves *this unchanged.
Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    if (Dimensions() == other.Dimensions()) {
      std::copy_n(other.pixels_.get(), PixelCount(), pixels_.get());
    } else {
      *this = Bitmap(other);
    }
  }
  return *this;
}

// The source is left as the valid empty 0 x 0 bitmap.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  return *this;
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  // Sizes are compared first, so b surely holds PixelCount() pixels.
  return a.Dimensions() == b.Dimensions() &&
         std::equal(a.pixels_.get(), a.pixels_.get() + a.PixelCount(), b.pixels_.get());
}

}  // namespace gfx
