// Checks a picture's size against the pixel limit and the memory the system has left, then
// allocates it.
#include "loader/picture_allocation.h"

#include "gfx/error.h"

namespace loader {

SizeRefusal CheckPictureSize(std::uint64_t width, std::uint64_t height, const LoadLimits& limits) {
  const SizeRefusal pixels = CheckPictureSize(width, height, limits.pixelLimit);
  if (pixels != SizeRefusal::kNone) return pixels;
  return CheckPictureMemory(width, height, limits.availableMemory());
}

gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits) {
  return AllocatePicture(width, height, limits, 0);
}

gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits,
                            std::uint64_t workingBytes) {
  ThrowIfRefused(CheckPictureSize(width, height, limits.pixelLimit));
  if (limits.providePixels) {
    // The picture needs no new memory then, only the decoder's own.
    if (workingBytes > limits.availableMemory()) throw gfx::OutOfMemory();
    return limits.providePixels(static_cast<int>(width), static_cast<int>(height));
  }
  ThrowIfRefused(CheckPictureMemory(width, height, limits.availableMemory(), workingBytes));
  return gfx::Bitmap::Uninitialised(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace loader
