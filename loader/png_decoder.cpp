// The libspng side of PNG decoding: the read callback, the chunk limits, the header and the row
// loop, and the choice between it and inflating the image data at once, whose chunks after the
// image data libspng checks through a stand-in stream. Every libspng call's result is checked.
#include "loader/png_decoder.h"

#include <spng.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/background_prefault.h"
#include "gfx/error.h"
#include "gfx/row_reduction.h"
#include "loader/picture_allocation.h"
#include "loader/png_image_data.h"
#include "loader/png_inflated.h"
#include "loader/png_row_thread.h"
#include "loader/png_rows.h"
#include "loader/png_stand_in.h"
#include "loader/source_reader.h"

namespace loader {
namespace {

// Text and compressed metadata chunks are never needed; these only bound what they may cost.
constexpr std::size_t kChunkSizeLimit = std::size_t{16} << 20;
constexpr std::size_t kChunkCacheLimit = std::size_t{64} << 20;

struct ContextDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// What the read callback works with. An exception of the source cannot cross libspng's C
// frames, so it is kept here and rethrown once libspng has returned.
struct Stream {
  SourceReader reader;
  std::exception_ptr failure;
};

int ReadCallback(spng_ctx*, void* user, void* dest, std::size_t length) {
  auto& stream = *static_cast<Stream*>(user);
  try {
    return stream.reader.ReadExactly(static_cast<std::uint8_t*>(dest), length) ? 0 : SPNG_IO_EOF;
  } catch (...) {
    stream.failure = std::current_exception();
    return SPNG_IO_ERROR;
  }
}

[[noreturn]] void Fail(const std::exception_ptr& failure, int code) {
  if (failure) std::rethrow_exception(failure);
  if (code == SPNG_IO_EOF) throw gfx::StreamReadError();
  if (code == SPNG_EMEM) throw gfx::OutOfMemory();
  throw gfx::PngImageNotValid(spng_strerror(code));
}

[[noreturn]] void Fail(const Stream& stream, int code) { Fail(stream.failure, code); }

void Check(const Stream& stream, int code) {
  if (code != 0) Fail(stream, code);
}

PngSampleFormat SampleFormat(spng_ctx* ctx, const Stream& stream, const spng_ihdr& ihdr) {
  PngSampleFormat format;
  format.colourType = static_cast<PngColourType>(ihdr.color_type);
  format.bitDepth = ihdr.bit_depth;
  if (format.colourType == PngColourType::kPalette) {
    spng_plte plte{};
    Check(stream, spng_get_plte(ctx, &plte));
    format.palette.resize(std::min<std::uint32_t>(plte.n_entries, 256));
    for (std::size_t i = 0; i < format.palette.size(); ++i) {
      format.palette[i] = {plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue, 255};
    }
  }
  spng_trns trns{};
  const int got = spng_get_trns(ctx, &trns);
  if (got == SPNG_ECHUNKAVAIL) return format;
  Check(stream, got);
  switch (format.colourType) {
    case PngColourType::kGrey:
      format.transparentKey = {{trns.gray, 0, 0}};
      break;
    case PngColourType::kRgb:
      format.transparentKey = {{trns.red, trns.green, trns.blue}};
      break;
    case PngColourType::kPalette:
      for (std::size_t i = 0; i < format.palette.size() && i < trns.n_type3_entries; ++i) {
        format.palette[i].alpha = trns.type3_alpha[i];
      }
      break;
    default:
      break;
  }
  return format;
}

// Adam7's first column and column step per pass.
constexpr std::uint32_t kPassFirstX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kPassStepX[7] = {8, 8, 4, 4, 2, 2, 1};

// A libspng context reading `source`, with our limits set.
struct Opened {
  Context ctx;
  Stream stream;
  spng_ihdr ihdr{};
};

// A context reading through `read`, with our limits set.
Context NewContext(spng_rw_fn* read, void* user, const std::exception_ptr& failure) {
  Context ctx(spng_ctx_new(0));
  if (!ctx) throw gfx::OutOfMemory();
  for (const int code : {spng_set_png_stream(ctx.get(), read, user),
                         spng_set_image_limits(ctx.get(), INT_MAX, INT_MAX),
                         spng_set_chunk_limits(ctx.get(), kChunkSizeLimit, kChunkCacheLimit)}) {
    if (code != 0) Fail(failure, code);
  }
  return ctx;
}

std::unique_ptr<Opened> Open(Source& source) {
  auto opened = std::make_unique<Opened>(Opened{nullptr, Stream{SourceReader(source), nullptr}});
  Stream& stream = opened->stream;
  opened->ctx = NewContext(ReadCallback, &stream, stream.failure);
  Check(stream, spng_get_ihdr(opened->ctx.get(), &opened->ihdr));
  return opened;
}

// How the rows of an opened picture come out of libspng, and how to convert them.
struct RowFormat {
  PngRowConverter converter;
  std::size_t rowBytes = 0;
};

RowFormat StartRows(Opened& png) {
  spng_ctx* ctx = png.ctx.get();
  const Stream& stream = png.stream;
  RowFormat format{PngRowConverter(SampleFormat(ctx, stream, png.ihdr))};
  Check(stream, spng_decode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE));
  std::size_t imageBytes = 0;
  Check(stream, spng_decoded_image_size(ctx, SPNG_FMT_PNG, &imageBytes));
  format.rowBytes = imageBytes / png.ihdr.height;
  return format;
}

// Converts each raw row on this thread as soon as it is decoded: rowTo(y) says where row y's
// pixels go (the same place on every pass).
class RowsHere {
 public:
  RowsHere(const RowFormat& format, std::uint32_t width,
           std::function<gfx::Colour*(std::uint32_t)> rowTo)
      : converter_(format.converter), width_(width), rowTo_(std::move(rowTo)) {
    try {
      raw_.resize(format.rowBytes);
    } catch (const std::bad_alloc&) {
      throw gfx::OutOfMemory();
    }
  }
  std::uint8_t* Free() { return raw_.data(); }
  bool Filled(std::uint32_t y, std::uint32_t first, std::uint32_t step) {
    return converter_.Convert(raw_.data(), first, step, width_, rowTo_(y));
  }

 private:
  const PngRowConverter& converter_;
  std::uint32_t width_;
  std::function<gfx::Colour*(std::uint32_t)> rowTo_;
  std::vector<std::uint8_t> raw_;
};

// Decodes every row, pass by pass for an interlaced picture, into rows.Free() and hands each to
// rows.Filled(), which returns false for a palette index beyond the palette. rowDone(y), called
// after each row of a picture that is not interlaced, returns false to stop early. Returns false
// when stopped.
template <typename Rows, typename RowDone>
bool DecodeRows(Opened& png, std::size_t rowBytes, Rows& rows, RowDone rowDone) {
  spng_ctx* ctx = png.ctx.get();
  const Stream& stream = png.stream;
  const spng_ihdr& ihdr = png.ihdr;
  const bool interlaced = ihdr.interlace_method != 0;
  for (;;) {
    spng_row_info row{};
    int code = spng_get_row_info(ctx, &row);
    if (code == SPNG_EOI) break;
    Check(stream, code);
    std::uint8_t* raw = rows.Free();
    // Pass pixels of 1, 2 and 4-bit rows are merged into the row's bytes.
    if (interlaced) std::fill(raw, raw + rowBytes, 0);
    code = spng_decode_row(ctx, raw, rowBytes);
    if (code != 0 && code != SPNG_EOI) Fail(stream, code);
    if (row.row_num >= ihdr.height || (interlaced && (row.pass < 0 || row.pass > 6))) {
      Fail(stream, SPNG_EINTERNAL);
    }
    const std::uint32_t first = interlaced ? kPassFirstX[row.pass] : 0;
    const std::uint32_t step = interlaced ? kPassStepX[row.pass] : 1;
    if (!rows.Filled(row.row_num, first, step)) Fail(stream, SPNG_EPLTE_IDX);
    if (!interlaced && !rowDone(row.row_num)) return false;
    if (code == SPNG_EOI) break;
  }
  return true;
}

// The checksum that closes every chunk.
constexpr std::uint64_t kChunkCrcBytes = 4;

// After the last row: the rest of the file up to IEND, so that the checksums of the last image
// data chunk, of the chunks after it and of IEND are checked as every earlier one is. libspng
// stops reading at the last row's data, just before that chunk's checksum. A file that ends
// after the image data's last checksum lacks only what follows the pixels, and its picture
// stands, as libpng-based readers and browsers show it.
void ReadChunksAfterRows(Opened& png) {
  const bool imageDataWhole = png.stream.reader.BytesLeft() >= kChunkCrcBytes;
  const int code = spng_decode_chunks(png.ctx.get());
  if (code == SPNG_IO_EOF && imageDataWhole) return;
  Check(png.stream, code);
}

[[noreturn]] void FailPaletteIndex() { throw gfx::PngImageNotValid(spng_strerror(SPNG_EPLTE_IDX)); }

// Decodes every row of png through libspng into `picture`, which has its size.
void DecodeInto(Opened& png, gfx::Bitmap& picture) {
  const RowFormat format = StartRows(png);
  const auto always = [](std::uint32_t) { return true; };
  if (picture.PixelCount() < kThreadedPixels) {
    RowsHere rows(format, png.ihdr.width,
                  [&picture](std::uint32_t y) { return picture.Row(static_cast<int>(y)); });
    DecodeRows(png, format.rowBytes, rows, always);
    ReadChunksAfterRows(png);
    return;
  }
  PngRowThread rows(format.converter, picture, format.rowBytes);
  try {
    DecodeRows(png, format.rowBytes, rows, always);
    ReadChunksAfterRows(png);
  } catch (...) {
    // A row handed over before the failing one may hold the first error.
    if (!rows.Finish()) FailPaletteIndex();
    throw;
  }
  if (!rows.Finish()) FailPaletteIndex();
}

gfx::Bitmap DecodeWhole(Opened& png, const LoadLimits& limits) {
  // Before any pixel: the pixel limit and the memory, from the header.
  gfx::Bitmap picture = AllocatePicture(png.ihdr.width, png.ihdr.height, limits);
  const gfx::BackgroundPrefault prefault(picture.Data(),
                                         picture.PixelCount() * sizeof(gfx::Colour));
  DecodeInto(png, picture);
  return picture;
}

// The stand-in, and the exception of its source, which cannot cross libspng's C frames.
struct StandInStream {
  PngStandIn standIn;
  std::exception_ptr failure;
};

int StandInCallback(spng_ctx*, void* user, void* dest, std::size_t length) {
  auto& stream = *static_cast<StandInStream*>(user);
  try {
    return stream.standIn.Read(static_cast<std::uint8_t*>(dest), length) ? 0 : SPNG_IO_EOF;
  } catch (...) {
    stream.failure = std::current_exception();
    return SPNG_IO_ERROR;
  }
}

// Checks the chunks after `data` as ReadChunksAfterRows does, through the stand-in. A file that
// ends after its image data lacks only what follows the pixels and passes.
void CheckChunksAfter(Source& source, const PngImageData& data, std::uint64_t pixelBytes) {
  StandInStream stream{PngStandIn(source, data, pixelBytes), nullptr};
  const Context ctx = NewContext(StandInCallback, &stream, stream.failure);
  const auto check = [&](int code) {
    if (code != 0) Fail(stream.failure, code);
  };
  check(spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE));
  std::uint8_t row[16] = {};
  const int code = spng_decode_row(ctx.get(), row, sizeof row);
  if (code != SPNG_EOI) check(code == 0 ? SPNG_EINTERNAL : code);
  const int after = spng_decode_chunks(ctx.get());
  if (after != SPNG_IO_EOF) check(after);
}

// Decodes png, which is not interlaced, into `picture` by inflating all of its image data at
// once. False when it must be decoded through libspng instead: 8-bit RGBA and 16-bit pictures
// but grey ones, compressed data that fits beside the rows neither in the picture nor in the
// memory left, and any damage, so that libspng tells what is wrong in the words it always has.
bool DecodeAtOnce(Source& source, Opened& png, const LoadLimits& limits, gfx::Bitmap& picture) {
  const spng_ihdr& ihdr = png.ihdr;
  const PngRowConverter converter(SampleFormat(png.ctx.get(), png.stream, ihdr));
  // libspng has read up to the first IDAT chunk's length and type.
  constexpr std::uint64_t kHeaderBytes = 8;
  const std::uint64_t read = source.Size() - png.stream.reader.BytesLeft();
  if (read < kHeaderBytes) return false;
  PngInflateFormat format;
  format.rowBytes = converter.RawRowBytes(ihdr.width);
  format.filterDistance =
      ihdr.bit_depth < 8 ? 1 : static_cast<std::uint32_t>(converter.RawRowBytes(1));
  format.wide = ihdr.bit_depth == 16;
  // Whether the rows fit the picture does not depend on the image data: asked before walking
  // its chunks, which reads a header per chunk.
  if (!PngInflateWorkingBytes(ihdr.width, ihdr.height, format.rowBytes, 0)) return false;
  const std::optional<PngImageData> data = FindPngImageData(source, read - kHeaderBytes);
  if (!data) return false;
  const std::optional<std::uint64_t> working =
      PngInflateWorkingBytes(ihdr.width, ihdr.height, format.rowBytes, data->bytes);
  if (!working) return false;
  if (*working > 0 && limits.availableMemory &&
      CheckPictureMemory(ihdr.width, ihdr.height, limits.availableMemory(), *working) !=
          SizeRefusal::kNone) {
    return false;  // libspng needs no more than the picture
  }
  if (!DecodeInflated(source, *data, converter, format, picture)) return false;
  CheckChunksAfter(source, *data, converter.RawRowBytes(1));
  return true;
}

}  // namespace

gfx::Bitmap DecodePng(Source& source, const LoadLimits& limits) {
  const std::unique_ptr<Opened> png = Open(source);
  if (png->ihdr.interlace_method != 0) return DecodeWhole(*png, limits);
  // Before any pixel: the pixel limit and the memory, from the header.
  gfx::Bitmap picture = AllocatePicture(png->ihdr.width, png->ihdr.height, limits);
  const gfx::BackgroundPrefault prefault(picture.Data(),
                                         picture.PixelCount() * sizeof(gfx::Colour));
  if (!DecodeAtOnce(source, *png, limits, picture)) DecodeInto(*Open(source), picture);
  return picture;
}

std::optional<gfx::Bitmap> DecodePngAtOnce(Source& source, const LoadLimits& limits) {
  const std::unique_ptr<Opened> png = Open(source);
  if (png->ihdr.interlace_method != 0) return std::nullopt;
  gfx::Bitmap picture = AllocatePicture(png->ihdr.width, png->ihdr.height, limits);
  if (!DecodeAtOnce(source, *png, limits, picture)) return std::nullopt;
  return picture;
}

gfx::Bitmap PngThumbnail(Source& source, gfx::Size maxSize, const LoadLimits& limits,
                         std::uint64_t wholeInterlacedPixels, std::stop_token stop) {
  const std::unique_ptr<Opened> png = Open(source);
  const std::uint64_t width = png->ihdr.width, height = png->ihdr.height;
  ThrowIfRefused(CheckPictureSize(width, height, limits.pixelLimit));
  const gfx::Size picture{static_cast<int>(width), static_cast<int>(height)};
  const gfx::Size size = gfx::FitInside(picture, maxSize);
  if (size.width == 0) return {};

  if (png->ihdr.interlace_method != 0) {
    // Adam7 hands out the last pass's rows only at the end: the picture must be whole first.
    if (width * height > wholeInterlacedPixels) return {};
    return gfx::AndReduced(DecodeWhole(*png, limits), size);
  }
  gfx::AndReduction reduction(picture, size);

  // One row of colours besides libspng's raw row (at most 8 bytes a pixel).
  constexpr std::uint64_t kRowBytesPerPixel = sizeof(gfx::Colour) + 8;
  if (limits.availableMemory && width * kRowBytesPerPixel > limits.availableMemory()) {
    throw gfx::OutOfMemory();
  }
  std::vector<gfx::Colour> row;
  try {
    row.resize(width);
  } catch (const std::bad_alloc&) {
    throw gfx::OutOfMemory();
  }
  const RowFormat format = StartRows(*png);
  RowsHere rows(format, png->ihdr.width, [&row](std::uint32_t) { return row.data(); });
  const bool complete = DecodeRows(*png, format.rowBytes, rows, [&](std::uint32_t y) {
    reduction.Row(static_cast<int>(y), row);
    return !stop.stop_requested();
  });
  if (!complete) return {};
  ReadChunksAfterRows(*png);
  return reduction.Take();
}

}  // namespace loader
