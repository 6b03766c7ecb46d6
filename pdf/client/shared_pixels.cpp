// A sealed memfd for one page's pixels, and mapping it as a bitmap.
#include "pdf/client/shared_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <limits>

#include "gfx/error.h"

namespace pdfrender {
namespace {

// The release handed to gfx::Bitmap::Adopt: the pixels are a mapping, so they end with munmap
// rather than a free.
void Unmap(gfx::Colour* pixels, std::size_t bytes) { munmap(pixels, bytes); }

}  // namespace

// Width times height times sizeof(gfx::Colour), each product checked for overflow and capped at
// off_t's maximum because ftruncate takes an off_t; 1000 x 1000 gives 4,000,000 bytes.
std::optional<std::size_t> PictureBytes(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                             &bytes) ||
      __builtin_mul_overflow(bytes, sizeof(gfx::Colour), &bytes) ||
      bytes > static_cast<std::size_t>(std::numeric_limits<off_t>::max())) {
    return std::nullopt;
  }
  return bytes;
}

SharedPixels::SharedPixels(int width, int height) : width_(width), height_(height) {
  const std::optional<std::size_t> bytes = PictureBytes(width, height);
  if (!bytes) throw gfx::OutOfMemory();
  bytes_ = *bytes;
  // MFD_ALLOW_SEALING is what lets the seals below be added; MFD_CLOEXEC keeps the descriptor from
  // passing through an exec.
  fd_.Reset(memfd_create("kelvara-page", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd_.IsOpen()) throw gfx::OutOfMemory();
  // The size is set before sealing; F_SEAL_SEAL then forbids any further seal change, so the size
  // stays fixed for every mapping.
  if (ftruncate(fd_.Get(), static_cast<off_t>(bytes_)) != 0 ||
      fcntl(fd_.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    throw gfx::OutOfMemory();
  }
}

gfx::Bitmap SharedPixels::TakeBitmap() {
  // Once mapped, the mapping keeps the memory alive, so the descriptor is closed.
  void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.Get(), 0);
  if (mapped == MAP_FAILED) throw gfx::OutOfMemory();
  fd_.Reset();
  return gfx::Bitmap::Adopt(width_, height_, static_cast<gfx::Colour*>(mapped), Unmap);
}

}  // namespace pdfrender
