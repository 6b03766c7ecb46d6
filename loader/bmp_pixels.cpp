// The pixel-data stage of the BMP decoder. Uncompressed rows are fetched a chunk of rows at a
// time and converted straight into their rows of the bitmap (bottom-up files into the rows from
// the bottom), so a file read from disk needs the bitmap and one small buffer, never a copy of
// the whole file.
#include "loader/bmp_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "gfx/error.h"
#include "loader/bmp_rle.h"
#include "loader/bmp_rows.h"

namespace loader::bmp {
namespace {

// Small enough to stay in the processor's cache between the read and the conversion.
constexpr std::uint64_t kChunkBytes = 256 * 1024;

void DecodeUncompressed(Source& source, const Format& format, gfx::Bitmap& picture) {
  const RowDecoder decoder(format);
  const std::uint64_t stride = format.Stride();
  const std::uint64_t rowBytes = format.RowBytes();
  const std::uint64_t rows = static_cast<std::uint64_t>(format.height);
  const std::uint64_t rowsPerChunk = std::max<std::uint64_t>(1, kChunkBytes / stride);
  for (std::uint64_t first = 0; first < rows;) {
    const std::uint64_t count = std::min(rowsPerChunk, rows - first);
    // The last row's padding may be missing from the file; it is never needed.
    const std::uint64_t wanted = (count - 1) * stride + rowBytes;
    const auto bytes =
        source.FetchWhole(format.pixelOffset + first * stride, static_cast<std::size_t>(wanted));
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t fileRow = first + i;
      const int y = static_cast<int>(format.topDown ? fileRow : rows - 1 - fileRow);
      decoder.DecodeRow(bytes.data() + i * stride, picture.Row(y));
    }
    first += count;
  }
}

}  // namespace

gfx::Bitmap DecodePixels(Source& source, const Format& format, const PictureAllocator& allocate) {
  const bool compressed = format.compression != Compression::kNone;
  if (!compressed && !format.PixelArrayFits(source.Size())) throw gfx::StreamReadError();
  gfx::Bitmap picture = allocate(format.width, format.height);
  if (compressed) {
    std::fill_n(picture.Data(), picture.PixelCount(), format.palette[0]);
    DecodeRle(source, format, picture);
  } else {
    DecodeUncompressed(source, format, picture);
  }
  return picture;
}

}  // namespace loader::bmp
