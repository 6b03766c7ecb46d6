// The libjpeg side of JPEG decoding. libjpeg reports a fatal error by calling error_exit, which
// must not return; ours longjmps back to the one setjmp in Guarded(). Every call into libjpeg
// happens inside Guarded(), and the frames it can jump over (libjpeg's, our callbacks', and the
// steps below) hold nothing that needs destroying; C++ exceptions of our source are caught in
// the callbacks, kept, and rethrown after the jump.
#include "loader/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csetjmp>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "gfx/background_prefault.h"
#include "gfx/error.h"
#include "gfx/row_reduction.h"
#include "loader/exif_orientation.h"
#include "loader/orientation.h"
#include "loader/picture_allocation.h"
#include "loader/pixel_formulas.h"
#include "loader/source_reader.h"

namespace loader {
namespace {

constexpr std::size_t kReadChunk = 256 * 1024;
constexpr int kBandRows = 16;  // rows decoded before a turned picture places them
constexpr int kMaxRowsAtOnce = 4;
constexpr std::size_t kExifIdBytes = 6;
constexpr std::size_t kMaxMarkerBytes = 65533;

// What the row loop writes to.
struct RowLoop {
  gfx::Bitmap* picture = nullptr;
  int orientation = 1;
  bool adobeInverted = false;
  std::uint8_t* inks = nullptr;  // a row of CMYK samples, for CMYK pictures
  gfx::Colour* band = nullptr;   // kBandRows stored rows, for orientations other than 1 and 4
};

struct Decoder {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  bool created = false;

  SourceReader reader;
  std::exception_ptr failure;  // an error of our source, met inside libjpeg
  bool streamEnded = false;    // the file ended; libjpeg was given an end-of-image marker
  bool tooManyScans = false;
  bool outOfMemory = false;
  char message[JMSG_LENGTH_MAX] = {};

  std::vector<std::uint8_t> exif;  // the first APP1 block that is EXIF, without its length

  unsigned scaleDenominator = 1;
  std::stop_token stop;
  bool stopped = false;
  bool cmyk = false;
  bool multipleScans = false;
  RowLoop rows;

  explicit Decoder(Source& s) : reader(s, 0, kReadChunk) {}
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&info);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

Decoder& DecoderOf(j_common_ptr info) { return *static_cast<Decoder*>(info->client_data); }
Decoder& DecoderOf(j_decompress_ptr info) { return *static_cast<Decoder*>(info->client_data); }

[[noreturn]] void ErrorExit(j_common_ptr info) {
  Decoder& d = DecoderOf(info);
  if (info->err->msg_code == JERR_OUT_OF_MEMORY) d.outOfMemory = true;
  info->err->format_message(info, d.message);
  std::longjmp(d.jump, 1);
}

// Ends the decoding at once as a file cut short: the compressed data ran out, and every row
// still to come would be made up.
[[noreturn]] void DataRanOut(j_common_ptr info) {
  Decoder& d = DecoderOf(info);
  d.streamEnded = true;
  std::longjmp(d.jump, 1);
}

void EmitMessage(j_common_ptr info, int level) {
  // Negative levels are warnings; the others are traces. Neither is shown, but a warning once
  // the file has ended means libjpeg wanted data the file did not have, and the entropy
  // decoder's warning that it met the end-of-image marker means the same for a file whose
  // marker comes too early: libjpeg would fill every remaining row with made-up data.
  if (level >= 0) return;
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  const bool hitEndEarly =
      info->err->msg_code == JWRN_HIT_MARKER && decompress->unread_marker == JPEG_EOI;
  if (DecoderOf(info).streamEnded || hitEndEarly) DataRanOut(info);
}

void OutputMessage(j_common_ptr) {}

void MonitorProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (DecoderOf(info).stop.stop_requested()) {
    DecoderOf(info).stopped = true;
    ErrorExit(info);
  }
  if (decompress->input_scan_number > kMaxJpegScans) {
    DecoderOf(info).tooManyScans = true;
    ErrorExit(info);
  }
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
  static const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
  Decoder& d = DecoderOf(info);
  std::span<const std::uint8_t> bytes;
  bool failed = false;
  try {
    bytes = d.reader.Next(kReadChunk);
  } catch (...) {
    d.failure = std::current_exception();
    failed = true;
  }
  if (failed) ErrorExit(reinterpret_cast<j_common_ptr>(info));
  if (bytes.empty()) {
    // The arithmetic decoder makes up zeros silently, and a file of several scans that ends
    // early simply lacks its last ones, so for those any end before the end marker counts.
    if (d.multipleScans || info->arith_code) DataRanOut(reinterpret_cast<j_common_ptr>(info));
    // As libjpeg's own sources do: an end marker lets the decoder stop cleanly. The Huffman
    // decoder warns (EmitMessage) if that leaves it short of data.
    d.streamEnded = true;
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
  }
  info->src->next_input_byte = bytes.data();
  info->src->bytes_in_buffer = bytes.size();
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  jpeg_source_mgr& src = *info->src;
  while (count > 0) {
    if (src.bytes_in_buffer == 0) {
      FillInputBuffer(info);
      if (DecoderOf(info).streamEnded) return;
    }
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(count), src.bytes_in_buffer);
    src.next_input_byte += n;
    src.bytes_in_buffer -= n;
    count -= static_cast<long>(n);
  }
}

int NextByte(j_decompress_ptr info) {
  jpeg_source_mgr& src = *info->src;
  if (src.bytes_in_buffer == 0) FillInputBuffer(info);
  --src.bytes_in_buffer;
  return *src.next_input_byte++;
}

// APP1 markers: the first EXIF block is kept (at most one marker's 64 KiB), all else skipped.
boolean ReadApp1(j_decompress_ptr info) {
  Decoder& d = DecoderOf(info);
  const int high = NextByte(info);
  const int low = NextByte(info);
  long left = ((high << 8) | low) - 2;
  if (left <= 0) return TRUE;
  std::array<std::uint8_t, kExifIdBytes> id{};
  std::size_t idBytes = 0;
  for (; idBytes < id.size() && left > 0; ++idBytes, --left) id[idBytes] = NextByte(info);
  constexpr std::array<std::uint8_t, kExifIdBytes> kExifId = {'E', 'x', 'i', 'f', 0, 0};
  if (id == kExifId && d.exif.empty() && !d.streamEnded) {
    // The vector's room was reserved before decoding, so this never allocates.
    d.exif.assign(id.begin(), id.end());
    for (; left > 0 && !d.streamEnded; --left)
      d.exif.push_back(static_cast<std::uint8_t>(NextByte(info)));
    return TRUE;
  }
  SkipInputData(info, left);
  return TRUE;
}

bool Guarded(Decoder& d, void (*step)(Decoder&)) {
  if (setjmp(d.jump) != 0) return false;
  step(d);
  return true;
}

void CreateAndReadHeader(Decoder& d) {
  d.info.err = jpeg_std_error(&d.errors);
  d.errors.error_exit = ErrorExit;
  d.errors.emit_message = EmitMessage;
  d.errors.output_message = OutputMessage;
  jpeg_create_decompress(&d.info);
  d.created = true;
  d.info.client_data = &d;
  d.source.init_source = InitSource;
  d.source.fill_input_buffer = FillInputBuffer;
  d.source.skip_input_data = SkipInputData;
  d.source.resync_to_restart = jpeg_resync_to_restart;
  d.source.term_source = TermSource;
  d.info.src = &d.source;
  d.progress.progress_monitor = MonitorProgress;
  d.info.progress = &d.progress;
  jpeg_set_marker_processor(&d.info, JPEG_APP0 + 1, ReadApp1);
  jpeg_read_header(&d.info, TRUE);
}

bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Chooses the output: RGB for grey, YCbCr and RGB files, raw inks for CMYK and YCCK ones.
void Configure(Decoder& d) {
  d.cmyk = IsCmyk(d.info);
  d.info.out_color_space = d.cmyk ? JCS_CMYK : JCS_EXT_RGBX;
  d.info.scale_num = 1;
  d.info.scale_denom = d.scaleDenominator;
  d.info.dct_method = JDCT_ISLOW;
  jpeg_calc_output_dimensions(&d.info);
  d.multipleScans = jpeg_has_multiple_scans(&d.info);
}

void StartDecompress(Decoder& d) { jpeg_start_decompress(&d.info); }

void ConvertInks(const std::uint8_t* inks, JDIMENSION width, bool inverted, gfx::Colour* out) {
  for (JDIMENSION x = 0; x < width; ++x, inks += 4) {
    std::uint32_t c = inks[0], m = inks[1], y = inks[2], k = inks[3];
    if (inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = Rgb(InkToLight(c, k), InkToLight(m, k), InkToLight(y, k));
  }
}

void ClearTopBytes(gfx::Colour* row, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x) row[x] &= 0x00FFFFFFu;
}

// Decodes the next stored rows into out[0] to out[count - 1] (the picture's rows or band rows),
// as many as libjpeg makes at once, so that it needs no copy of its own; a CMYK picture's one row
// at a time, through the row of inks. At most kMaxRowsAtOnce rows.
void DecodeRowsInto(Decoder& d, gfx::Colour* const* out, int count) {
  const RowLoop& loop = d.rows;
  const JDIMENSION width = d.info.output_width;
  JSAMPROW targets[kMaxRowsAtOnce];
  if (d.cmyk) {
    targets[0] = loop.inks;
    count = 1;
  } else {
    for (int i = 0; i < count; ++i) targets[i] = reinterpret_cast<JSAMPROW>(out[i]);
  }
  const JDIMENSION got = jpeg_read_scanlines(&d.info, targets, static_cast<JDIMENSION>(count));
  // Only a suspending source gives no row, and ours never suspends.
  if (got == 0) DataRanOut(reinterpret_cast<j_common_ptr>(&d.info));
  for (JDIMENSION i = 0; i < got; ++i) {
    if (d.cmyk) {
      ConvertInks(loop.inks, width, loop.adobeInverted, out[i]);
    } else {
      ClearTopBytes(out[i], width);
    }
  }
}

void ReadRows(Decoder& d) {
  const RowLoop& loop = d.rows;
  const gfx::Size stored{static_cast<int>(d.info.output_width),
                         static_cast<int>(d.info.output_height)};
  const bool direct = loop.orientation == 1 || loop.orientation == 4;
  while (d.info.output_scanline < d.info.output_height) {
    const int first = static_cast<int>(d.info.output_scanline);
    const auto shownRow = [&](int y) {
      return loop.picture->Row(loop.orientation == 4 ? stored.height - 1 - y : y);
    };
    if (direct) {
      gfx::Colour* rows[kMaxRowsAtOnce];
      const int count =
          std::min({std::max(d.info.rec_outbuf_height, 1), kMaxRowsAtOnce, stored.height - first});
      for (int i = 0; i < count; ++i) rows[i] = shownRow(first + i);
      DecodeRowsInto(d, rows, count);
      continue;
    }
    const int count = std::min(kBandRows, stored.height - first);
    for (int i = 0; i < count; ++i) {
      gfx::Colour* row = loop.band + static_cast<std::size_t>(i) * stored.width;
      DecodeRowsInto(d, &row, 1);
    }
    PlaceStoredRows(loop.orientation, stored, loop.band, first, count, *loop.picture);
  }
}

// Thrown when the decoder's stop token ended the decoding.
struct Stopped {};

[[noreturn]] void Fail(const Decoder& d) {
  if (d.stopped) throw Stopped{};
  if (d.failure) std::rethrow_exception(d.failure);
  if (d.streamEnded) throw gfx::StreamReadError();
  if (d.outOfMemory) throw gfx::OutOfMemory();
  if (d.tooManyScans) {
    throw gfx::JpegImageNotValid("more than " + std::to_string(kMaxJpegScans) + " scans");
  }
  throw gfx::JpegImageNotValid(d.message);
}

// What libjpeg keeps besides the picture: the whole image's DCT coefficients when the file has
// several scans (a progressive picture), and nothing that grows with the picture otherwise.
std::uint64_t CoefficientBytes(const Decoder& d) {
  if (!d.multipleScans) return 0;
  const jpeg_decompress_struct& info = d.info;
  std::uint64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& comp = info.comp_info[c];
    const std::uint64_t columns =
        (std::uint64_t{info.image_width} * comp.h_samp_factor + 8 * info.max_h_samp_factor - 1) /
        (8 * info.max_h_samp_factor);
    const std::uint64_t rows =
        (std::uint64_t{info.image_height} * comp.v_samp_factor + 8 * info.max_v_samp_factor - 1) /
        (8 * info.max_v_samp_factor);
    bytes += columns * rows * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

template <typename T>
std::unique_ptr<T[]> Buffer(std::size_t count) {
  try {
    return std::make_unique_for_overwrite<T[]>(count);
  } catch (const std::bad_alloc&) {
    throw gfx::OutOfMemory();
  }
}

gfx::Bitmap Decode(Source& source, const LoadLimits& limits,
                   std::function<unsigned(gfx::Size, int)> scaleFor, std::stop_token stop) {
  auto d = std::make_unique<Decoder>(source);
  d->exif.reserve(kMaxMarkerBytes);
  d->stop = std::move(stop);
  if (!Guarded(*d, CreateAndReadHeader)) Fail(*d);

  const int orientation = ExifOrientation(d->exif);
  d->scaleDenominator =
      scaleFor({static_cast<int>(std::min<JDIMENSION>(d->info.image_width, INT_MAX)),
                static_cast<int>(std::min<JDIMENSION>(d->info.image_height, INT_MAX))},
               orientation);
  if (!Guarded(*d, Configure)) Fail(*d);

  const gfx::Size stored{static_cast<int>(d->info.output_width),
                         static_cast<int>(d->info.output_height)};
  const gfx::Size shown = OrientedSize(orientation, stored);
  gfx::Bitmap picture =
      AllocatePicture(static_cast<std::uint64_t>(shown.width),
                      static_cast<std::uint64_t>(shown.height), limits, CoefficientBytes(*d));
  const gfx::BackgroundPrefault prefault(picture.Data(),
                                         picture.PixelCount() * sizeof(gfx::Colour));
  const std::size_t width = static_cast<std::size_t>(stored.width);
  std::unique_ptr<std::uint8_t[]> inks = Buffer<std::uint8_t>(d->cmyk ? width * 4 : 0);
  const bool banded = orientation != 1 && orientation != 4;
  std::unique_ptr<gfx::Colour[]> band = Buffer<gfx::Colour>(banded ? width * kBandRows : 0);

  if (!Guarded(*d, StartDecompress)) Fail(*d);
  d->rows = {&picture, orientation, d->cmyk && d->info.saw_Adobe_marker, inks.get(), band.get()};
  // Every end of the data that libjpeg lets us see (the file's end, the Huffman decoder's
  // warning at the end marker) has already stopped the decoding through DataRanOut.
  if (!Guarded(*d, ReadRows)) Fail(*d);
  return picture;
}

}  // namespace

gfx::Bitmap DecodeJpeg(Source& source, const LoadLimits& limits, int scaleDenominator) {
  const auto scale = static_cast<unsigned>(scaleDenominator);
  return Decode(source, limits, [scale](gfx::Size, int) { return scale; }, {});
}

gfx::Bitmap JpegThumbnail(Source& source, gfx::Size maxSize, const LoadLimits& limits,
                          std::stop_token stop) {
  gfx::Size wanted;
  const auto scaleFor = [&wanted, maxSize, &limits](gfx::Size stored, int orientation) {
    // A picture too large to load has no preview either, however small its scaled copy.
    ThrowIfRefused(CheckPictureSize(static_cast<std::uint64_t>(stored.width),
                                    static_cast<std::uint64_t>(stored.height), limits.pixelLimit));
    wanted = gfx::FitInside(OrientedSize(orientation, stored), maxSize);
    const gfx::Size storedWanted = OrientedSize(orientation, wanted);
    // libjpeg rounds a scaled side up, so 1/n keeps at least ceil(side / n) pixels.
    for (unsigned n : {8u, 4u, 2u}) {
      const auto scaled = [n](int side) { return (static_cast<std::int64_t>(side) + n - 1) / n; };
      if (scaled(stored.width) >= storedWanted.width &&
          scaled(stored.height) >= storedWanted.height) {
        return n;
      }
    }
    return 1u;
  };
  gfx::Bitmap scaled;
  try {
    scaled = Decode(source, limits, scaleFor, std::move(stop));
  } catch (const Stopped&) {
    return {};
  }
  if (wanted.width == 0 || scaled.Empty()) return {};
  // The DCT scaling averages; what remains is reduced as every preview is.
  return gfx::AndReduced(scaled, gfx::FitInside(scaled.Dimensions(), wanted));
}

}  // namespace loader
