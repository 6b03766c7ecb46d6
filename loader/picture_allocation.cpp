// Checks a picture's size against the pixel limit and the memory the system has left, then
// allocates it.
#include "loader/picture_allocation.h"

#include <climits>
#include <limits>

#include "gfx/bmp_errors.h"

namespace loader {

std::uint64_t LoadedPictureBytes(std::uint64_t pixels) {
  constexpr std::uint64_t kCopies = 2;  // the picture as loaded and the copy the view shows
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t perPixel = kCopies * sizeof(gfx::Colour);
  return pixels > kMax / perPixel ? kMax : pixels * perPixel;
}

gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits) {
  return AllocatePicture(width, height, limits, 0);
}

gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits,
                            std::uint64_t workingBytes) {
  if (width > INT_MAX || height > INT_MAX) throw gfx::bmp::InvalidImage();
  // Both sides fit in 31 bits, so the product cannot overflow 64 bits.
  const std::uint64_t pixels = width * height;
  if (pixels > limits.pixelLimit) throw gfx::bmp::InvalidImage();
  const std::uint64_t available = limits.availableMemory();
  const std::uint64_t needed = LoadedPictureBytes(pixels);
  if (needed > available || workingBytes > available - needed) throw gfx::bmp::OutOfMemory();
  return gfx::Bitmap::Uninitialised(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace loader
