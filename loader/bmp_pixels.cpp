// The pixel-data stage of the BMP decoder. Uncompressed rows are fetched a chunk of rows at a
// time and converted straight into their rows of the bitmap (bottom-up files into the rows from
// the bottom), so a file read from disk needs the bitmap and one small buffer, never a copy of
// the whole file.
#include "loader/bmp_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "gfx/background_prefault.h"
#include "gfx/error.h"
#include "loader/bmp_rle.h"
#include "loader/bmp_rows.h"

namespace loader::bmp {
namespace {

// Small enough to stay in the processor's cache between the read and the conversion.
constexpr std::uint64_t kChunkBytes = 256 * 1024;

}  // namespace

bool ReadStoredRows(Source& source, const Format& format, std::uint64_t chunkBytes,
                    std::stop_token stop, const StoredRow& row) {
  const std::uint64_t stride = format.Stride();
  const std::uint64_t rows = static_cast<std::uint64_t>(format.height);
  const std::uint64_t rowsPerChunk = std::max<std::uint64_t>(1, chunkBytes / stride);
  for (std::uint64_t first = 0; first < rows; first += rowsPerChunk) {
    if (stop.stop_requested()) return false;
    const std::uint64_t count = std::min(rowsPerChunk, rows - first);
    // The last row's padding may be missing from the file; it is never needed.
    const std::uint64_t wanted = (count - 1) * stride + format.RowBytes();
    const auto bytes =
        source.FetchWhole(format.pixelOffset + first * stride, static_cast<std::size_t>(wanted));
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t fileRow = first + i;
      row(static_cast<int>(format.topDown ? fileRow : rows - 1 - fileRow),
          bytes.data() + i * stride);
    }
  }
  return true;
}

gfx::Bitmap DecodePixels(Source& source, const Format& format, const PictureAllocator& allocate) {
  const bool compressed = format.compression != Compression::kNone;
  if (!compressed && !format.PixelArrayFits(source.Size())) throw gfx::StreamReadError();
  gfx::Bitmap picture = allocate(format.width, format.height);
  if (compressed) {
    std::fill_n(picture.Data(), picture.PixelCount(), format.palette[0]);
    DecodeRle(source, format, picture);
  } else {
    const RowDecoder decoder(format);
    // Rows stored bottom-up are written from the end of the picture.
    const gfx::BackgroundPrefault prefault(
        picture.Data(), picture.PixelCount() * sizeof(gfx::Colour),
        format.topDown ? gfx::BackgroundPrefault::DecoderStarts::kAtTheStart
                       : gfx::BackgroundPrefault::DecoderStarts::kAtTheEnd);
    ReadStoredRows(source, format, kChunkBytes, {}, [&](int y, const std::uint8_t* bytes) {
      decoder.DecodeRow(bytes, picture.Row(y));
    });
  }
  return picture;
}

}  // namespace loader::bmp
