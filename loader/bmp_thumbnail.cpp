// Reduced pictures of BMP files for the open dialog's preview.
//
// The picture is reduced as the picture view reduces it: every thumbnail pixel is the AND of
// the picture pixels of its cell, so thin dark lines and curves stay visible. Uncompressed
// files are read front to back once, a run of rows per read, and each row goes through the
// row decoder into an AndReduction, so memory stays at a run of rows plus the thumbnail.
// Run-length encoded files cannot be entered in the middle: the whole stream is decoded, but
// only when the file is small enough; a picture of moderate size is decoded whole and reduced,
// a larger one (a hostile file may declare a huge picture) keeps only the pixel nearest to each
// cell's centre, so it costs no more memory than the thumbnail.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <utility>
#include <vector>

#include "gfx/error.h"
#include "gfx/row_reduction.h"
#include "loader/bmp_decoder.h"
#include "loader/bmp_format.h"
#include "loader/bmp_pixels.h"
#include "loader/bmp_rle.h"
#include "loader/bmp_rows.h"
#include "loader/source.h"

namespace loader {
namespace {

// About this many bytes of rows are fetched with one read.
constexpr std::uint64_t kReadBytes = 1 << 20;
// Run-length encoded pictures up to this many pixels are decoded whole and reduced.
constexpr std::uint64_t kWholeRlePixels = std::uint64_t{16} << 20;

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

// Reads every row of an uncompressed picture once, in file order, into `sink`; false when
// `stop` was asked for before the end.
bool ReadRows(Source& source, const bmp::Format& format, gfx::RowSink& sink, std::stop_token stop) {
  if (!format.PixelArrayFits(source.Size())) throw gfx::StreamReadError();
  const bmp::RowDecoder decoder(format);
  std::vector<gfx::Colour> row(static_cast<std::size_t>(format.width));
  return bmp::ReadStoredRows(source, format, kReadBytes, std::move(stop),
                             [&](int y, const std::uint8_t* bytes) {
                               decoder.DecodeRow(bytes, row.data());
                               sink.Row(y, row);
                             });
}

gfx::Bitmap ReducedRle(Source& source, const bmp::Format& format, gfx::Size size) {
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(format.width) * static_cast<std::uint64_t>(format.height);
  if (pixels > kWholeRlePixels) {
    gfx::Bitmap thumbnail(size.width, size.height, format.palette[0]);
    bmp::DecodeRleSampled(source, format, Samples(size.width, format.width),
                          Samples(size.height, format.height), thumbnail);
    return thumbnail;
  }
  gfx::Bitmap picture(format.width, format.height, format.palette[0]);
  bmp::DecodeRle(source, format, picture);
  return gfx::AndReduced(picture, size);
}

}  // namespace

gfx::Bitmap LoadBmpThumbnail(const std::string& path, gfx::Size maxSize,
                             const BmpThumbnailLimits& limits, std::stop_token stop) {
  FileSource source(path);
  if (source.HoldsNothing()) return gfx::Bitmap();
  const bmp::Format format = bmp::ReadFormat(source, limits.pixelLimit);
  const gfx::Size size = gfx::FitInside({format.width, format.height}, maxSize);
  if (size.width == 0) return gfx::Bitmap();
  if (format.compression == bmp::Compression::kNone) {
    gfx::AndReduction reduction({format.width, format.height}, size);
    if (!ReadRows(source, format, reduction, stop)) return gfx::Bitmap();
    return reduction.Take();
  }
  if (source.Size() >= limits.compressedFileBytes) return gfx::Bitmap();
  return ReducedRle(source, format, size);
}

}  // namespace loader
