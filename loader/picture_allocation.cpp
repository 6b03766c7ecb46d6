// Checks a picture's size against the pixel limit and the memory the system has left, then
// allocates it.
#include "loader/picture_allocation.h"

#include <climits>

#include "gfx/copy_on_write_bitmap.h"
#include "gfx/error.h"
#include "gfx/geometry.h"

namespace loader {

std::uint64_t LoadedPictureBytes(std::uint64_t width, std::uint64_t height) {
  // Sides below 2^31 keep every product below 2^64.
  const gfx::Size size{static_cast<int>(width), static_cast<int>(height)};
  return width * height * sizeof(gfx::Colour) + gfx::CopyOnWriteOverheadEstimate(size);
}

gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits) {
  return AllocatePicture(width, height, limits, 0);
}

gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits,
                            std::uint64_t workingBytes) {
  if (width > INT_MAX || height > INT_MAX) throw gfx::BitmapImageNotValid();
  // Both sides fit in 31 bits, so the product cannot overflow 64 bits.
  const std::uint64_t pixels = width * height;
  if (pixels > limits.pixelLimit) throw gfx::BitmapImageNotValid();
  if (limits.takeSpare) {
    gfx::Bitmap spare = limits.takeSpare(static_cast<int>(width), static_cast<int>(height));
    // The picture needs no new memory then, only the decoder's own.
    if (!spare.Empty()) {
      if (workingBytes > limits.availableMemory()) throw gfx::OutOfMemory();
      return spare;
    }
  }
  const std::uint64_t available = limits.availableMemory();
  const std::uint64_t needed = LoadedPictureBytes(width, height);
  if (needed > available || workingBytes > available - needed) throw gfx::OutOfMemory();
  return gfx::Bitmap::Uninitialised(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace loader
