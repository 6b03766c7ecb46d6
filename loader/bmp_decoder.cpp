// Loading whole BMP pictures from memory or from a file; the parts live in bmp_format (headers),
// bmp_pixels, bmp_rows and bmp_rle (pixel data) and bmp_source (where the bytes come from).
#include "loader/bmp_decoder.h"

#include "loader/bmp_format.h"
#include "loader/bmp_pixels.h"
#include "loader/source.h"

namespace loader {
namespace {

gfx::Bitmap PlainAllocation(int width, int height) {
  return gfx::Bitmap::Uninitialised(width, height);
}

}  // namespace

gfx::Bitmap DecodeBmpSource(Source& source, std::uint64_t pixelLimit,
                            const PictureAllocator& allocate) {
  if (source.HoldsNothing()) return gfx::Bitmap();
  const bmp::Format format = bmp::ReadFormat(source, pixelLimit);
  return bmp::DecodePixels(source, format, allocate);
}

gfx::Bitmap DecodeBmp(std::span<const std::uint8_t> file, std::uint64_t pixelLimit) {
  MemorySource source(file);
  return DecodeBmpSource(source, pixelLimit, PlainAllocation);
}

gfx::Bitmap LoadBmpFile(const std::string& path, std::uint64_t pixelLimit) {
  FileSource source(path);
  return DecodeBmpSource(source, pixelLimit, PlainAllocation);
}

}  // namespace loader
