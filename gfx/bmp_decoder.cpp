// Loading whole BMP pictures from memory or from a file; the parts live in bmp_format (headers),
// bmp_pixels, bmp_rows and bmp_rle (pixel data) and bmp_source (where the bytes come from).
#include "gfx/bmp_decoder.h"

#include "gfx/bmp_format.h"
#include "gfx/bmp_pixels.h"
#include "gfx/bmp_source.h"

namespace gfx {
namespace {

Bitmap PlainAllocation(int width, int height) { return Bitmap::Uninitialised(width, height); }

}  // namespace

Bitmap DecodeBmpSource(bmp::Source& source, std::uint64_t pixelLimit,
                       const PictureAllocator& allocate) {
  if (source.HoldsNothing()) return Bitmap();
  const bmp::Format format = bmp::ReadFormat(source, pixelLimit);
  return bmp::DecodePixels(source, format, allocate);
}

Bitmap DecodeBmp(std::span<const std::uint8_t> file, std::uint64_t pixelLimit) {
  bmp::MemorySource source(file);
  return DecodeBmpSource(source, pixelLimit, PlainAllocation);
}

Bitmap LoadBmpFile(const std::string& path, std::uint64_t pixelLimit) {
  bmp::FileSource source(path);
  return DecodeBmpSource(source, pixelLimit, PlainAllocation);
}

}  // namespace gfx
