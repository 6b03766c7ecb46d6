// The pixel limit and the memory check, and the error each refusal is shown as.
#include "loader/picture_size.h"

#include <climits>

#include "gfx/colour.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/error.h"
#include "gfx/geometry.h"

namespace loader {

SizeRefusal CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t pixelLimit) {
  if (width > INT_MAX || height > INT_MAX) return SizeRefusal::kTooManyPixels;
  // Both sides fit in 31 bits, so the product cannot overflow 64 bits.
  if (width * height > pixelLimit) return SizeRefusal::kTooManyPixels;
  return SizeRefusal::kNone;
}

std::uint64_t LoadedPictureBytes(std::uint64_t width, std::uint64_t height) {
  // Sides below 2^31 keep every product below 2^64.
  const gfx::Size size{static_cast<int>(width), static_cast<int>(height)};
  return width * height * sizeof(gfx::Colour) + gfx::CopyOnWriteOverheadEstimate(size);
}

SizeRefusal CheckPictureMemory(std::uint64_t width, std::uint64_t height,
                               std::uint64_t availableBytes, std::uint64_t workingBytes) {
  const std::uint64_t needed = LoadedPictureBytes(width, height);
  if (needed > availableBytes || workingBytes > availableBytes - needed) {
    return SizeRefusal::kTooLittleMemory;
  }
  return SizeRefusal::kNone;
}

void ThrowIfRefused(SizeRefusal refusal) {
  switch (refusal) {
    case SizeRefusal::kNone:
      return;
    case SizeRefusal::kTooManyPixels:
      throw gfx::BitmapImageNotValid();
    case SizeRefusal::kTooLittleMemory:
      throw gfx::OutOfMemory();
  }
}

}  // namespace loader
