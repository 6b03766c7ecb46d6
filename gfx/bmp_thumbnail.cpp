// Reduced pictures of BMP files for the open dialog's preview.
//
// Each thumbnail pixel takes the source pixel nearest to the centre of its cell. For
// uncompressed files only the sampled rows are read, and of each row only the bytes between the
// first and last sampled pixel (or, for very wide rows, just the sampled pixels), so the cost
// follows the thumbnail's size rather than the file's. Run-length encoded files cannot be
// entered in the middle: the whole stream is decoded, but only when the file is small enough,
// and only the sampled pixels are kept, so even a hostile file that declares a huge picture
// costs no more memory than the thumbnail.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/bmp_decoder.h"
#include "gfx/bmp_errors.h"
#include "gfx/bmp_format.h"
#include "gfx/bmp_rle.h"
#include "gfx/bmp_rows.h"
#include "gfx/bmp_source.h"

namespace gfx {
namespace {

// Beyond this many bytes between the first and the last sampled pixel of a row, reading the
// sampled pixels one by one is cheaper than reading the row.
constexpr std::uint64_t kWholeRowLimit = 1 << 20;

// The picture's size scaled down to fit inside maxSize with its aspect kept, at least one pixel
// each way; the picture's own size when it fits already.
Size FitInside(Size picture, Size maxSize) {
  if (maxSize.width <= 0 || maxSize.height <= 0 || picture.width <= 0 || picture.height <= 0) {
    return {};
  }
  if (picture.width <= maxSize.width && picture.height <= maxSize.height) return picture;
  const std::int64_t pw = picture.width, ph = picture.height;
  const std::int64_t mw = maxSize.width, mh = maxSize.height;
  if (pw * mh >= ph * mw) {
    return {maxSize.width, static_cast<int>(std::max<std::int64_t>(1, (ph * mw + pw / 2) / pw))};
  }
  return {static_cast<int>(std::max<std::int64_t>(1, (pw * mh + ph / 2) / ph)), maxSize.height};
}

// The source index nearest to the centre of cell i of n cells spread over `length` pixels.
std::uint64_t SampleAt(int i, int n, int length) {
  return (2 * static_cast<std::uint64_t>(i) + 1) * static_cast<std::uint64_t>(length) /
         (2 * static_cast<std::uint64_t>(n));
}

std::vector<std::uint64_t> Samples(int n, int length) {
  std::vector<std::uint64_t> at(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) at[static_cast<std::size_t>(i)] = SampleAt(i, n, length);
  return at;
}

// The bytes [first, end) of a row that hold pixels x0 to x1 at bpp bits each.
struct ByteRange {
  std::uint64_t first;
  std::uint64_t end;
  std::uint64_t firstPixel;  // the pixel at which byte `first` starts
};
ByteRange BytesOf(std::uint64_t x0, std::uint64_t x1, int bpp) {
  const std::uint64_t bits = static_cast<std::uint64_t>(bpp);
  const std::uint64_t first = x0 * bits / 8;
  return {first, ((x1 + 1) * bits + 7) / 8, first * 8 / bits};
}

Bitmap SampleUncompressed(bmp::Source& source, const bmp::Format& format, Size size) {
  if (!format.PixelArrayFits(source.Size())) throw bmp::StreamReadError();
  const bmp::RowDecoder decoder(format);
  const std::vector<std::uint64_t> xs = Samples(size.width, format.width);
  const ByteRange span = BytesOf(xs.front(), xs.back(), format.bitsPerPixel);
  const bool wholeSpan = span.end - span.first <= kWholeRowLimit;
  Bitmap thumbnail = Bitmap::Uninitialised(size.width, size.height);
  for (int i = 0; i < size.height; ++i) {
    // Visit the rows in file order, which suits the read-ahead of a disk.
    const int ty = format.topDown ? i : size.height - 1 - i;
    const std::uint64_t sy = SampleAt(ty, size.height, format.height);
    const std::uint64_t fileRow =
        format.topDown ? sy : static_cast<std::uint64_t>(format.height) - 1 - sy;
    const std::uint64_t rowStart = format.pixelOffset + fileRow * format.Stride();
    Colour* out = thumbnail.Row(ty);
    if (wholeSpan) {
      const auto bytes = source.FetchWhole(rowStart + span.first, span.end - span.first);
      for (int tx = 0; tx < size.width; ++tx) {
        out[tx] = decoder.PixelAt(bytes.data(), xs[static_cast<std::size_t>(tx)] - span.firstPixel);
      }
    } else {
      for (int tx = 0; tx < size.width; ++tx) {
        const std::uint64_t x = xs[static_cast<std::size_t>(tx)];
        const ByteRange one = BytesOf(x, x, format.bitsPerPixel);
        const auto bytes = source.FetchWhole(rowStart + one.first, one.end - one.first);
        out[tx] = decoder.PixelAt(bytes.data(), x - one.firstPixel);
      }
    }
  }
  return thumbnail;
}

}  // namespace

Bitmap LoadBmpThumbnail(const std::string& path, Size maxSize, std::uint64_t compressedFileLimit) {
  bmp::FileSource source(path);
  if (source.Size() == 0) return Bitmap();
  const bmp::Format format = bmp::ReadFormat(source, kDefaultPixelLimit);
  const Size size = FitInside({format.width, format.height}, maxSize);
  if (size.width == 0) return Bitmap();
  if (format.compression == bmp::Compression::kNone) {
    return SampleUncompressed(source, format, size);
  }
  if (source.Size() >= compressedFileLimit) return Bitmap();
  Bitmap thumbnail(size.width, size.height, format.palette[0]);
  bmp::DecodeRleSampled(source, format, Samples(size.width, format.width),
                        Samples(size.height, format.height), thumbnail);
  return thumbnail;
}

}  // namespace gfx
