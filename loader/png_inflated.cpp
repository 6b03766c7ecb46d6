// Large pictures convert their rows on a second thread (PngRowThread) while this one undoes the
// filters of the next rows; the ring's rows stay as they were converted until reused, so the
// row above is always at hand.
#include "loader/png_inflated.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gfx/error.h"
#include "loader/png_row_thread.h"
#include "loader/png_unfilter.h"

namespace loader {
namespace {

constexpr std::uint64_t kPixelBytes = sizeof(gfx::Colour);

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

void SwapSamples(std::uint8_t* bytes, std::uint64_t count) {
  for (std::uint64_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// Converts each undone row on this thread.
class RowsHere {
 public:
  RowsHere(const PngRowConverter& converter, gfx::Bitmap& picture, std::uint64_t rowBytes)
      : converter_(converter), picture_(picture), rowBytes_(rowBytes) {
    try {
      raw_.resize(2 * rowBytes);
    } catch (const std::bad_alloc&) {
      throw gfx::OutOfMemory();
    }
  }
  std::uint8_t* Free() { return raw_.data() + (next_ ? rowBytes_ : 0); }
  bool Filled(std::uint32_t y, std::uint32_t, std::uint32_t) {
    const bool valid =
        converter_.Convert(Free(), 0, 1, static_cast<std::uint32_t>(picture_.Width()),
                           picture_.Row(static_cast<int>(y)));
    next_ = !next_;
    return valid;
  }
  bool Finish() { return true; }

 private:
  const PngRowConverter& converter_;
  gfx::Bitmap& picture_;
  std::uint64_t rowBytes_;
  std::vector<std::uint8_t> raw_;
  bool next_ = false;
};

// Where the filtered rows lie (1 + rowBytes each): from `at`, those from row `movedFrom` on
// `movedBy` bytes further.
struct FilteredRows {
  std::uint8_t* at;
  std::uint32_t movedFrom;
  std::uint64_t movedBy;
  std::uint8_t* Row(std::uint32_t y, std::uint64_t rowBytes) const {
    return at + std::uint64_t{y} * (rowBytes + 1) + (y >= movedFrom ? movedBy : 0);
  }
};

// Undoes the filters of every row of `filtered` into rows.Free() and hands each over. False at
// a filter type beyond 4 or a row the converter refuses.
template <typename Rows>
bool ConvertRows(const FilteredRows& filtered, const PngInflateFormat& format, std::uint32_t height,
                 Rows& rows) {
  const std::vector<std::uint8_t> zeros(format.rowBytes, 0);
  const std::uint8_t* above = zeros.data();
  bool valid = true;
  for (std::uint32_t y = 0; y < height && valid; ++y) {
    // Filtered row y is dead once undone, so its samples may be swapped where they lie; the
    // filters work on each byte and its neighbours at whole samples' distance, so they give the
    // same whether the bytes of every sample are swapped before or after.
    std::uint8_t* in = filtered.Row(y, format.rowBytes);
    if (format.wide && std::endian::native == std::endian::little) {
      SwapSamples(in + 1, format.rowBytes);
    }
    std::uint8_t* row = rows.Free();
    if (!UnfilterRow(in[0], in + 1, above, row, format.rowBytes, format.filterDistance)) {
      valid = false;
      break;
    }
    valid = rows.Filled(y, 0, 1);
    above = row;
  }
  return rows.Finish() && valid;
}

// Where the compressed data goes.
enum class Layout {
  kNone,         // the filtered rows do not fit the picture
  kApart,        // at the picture's start, before the filtered rows
  kBehindReads,  // at the picture's end, the rows inflated behind the reads, the last moved up
  kOwnBuffer,    // in a buffer of its own
};

// The least room beside the filtered rows for the data to go to the picture's end. Below it
// the data goes into a buffer of its own, which costs a picture this small little.
constexpr std::uint64_t kLeastRoomBehindReads = std::uint64_t{1} << 20;
// How far before the picture's end the rows inflated behind the reads end: the most by which a
// stretch at the data's end may inflate to fewer bytes than it holds (data after the zlib
// stream's end among them) before the writes reach data not yet read.
constexpr std::uint64_t kLeadBehindReads = std::uint64_t{2} << 20;

Layout LayoutOf(std::uint64_t width, std::uint64_t height, std::uint64_t rowBytes,
                std::uint64_t compressedBytes) {
  if (rowBytes + 1 > width * kPixelBytes) return Layout::kNone;
  const std::uint64_t room = height * (width * kPixelBytes - rowBytes - 1);
  if (compressedBytes <= room) return Layout::kApart;
  return room >= kLeastRoomBehindReads ? Layout::kBehindReads : Layout::kOwnBuffer;
}

}  // namespace

std::optional<std::uint64_t> PngInflateWorkingBytes(std::uint64_t width, std::uint64_t height,
                                                    std::uint64_t rowBytes,
                                                    std::uint64_t compressedBytes) {
  switch (LayoutOf(width, height, rowBytes, compressedBytes)) {
    case Layout::kNone:
      return std::nullopt;
    case Layout::kOwnBuffer:
      return compressedBytes;
    default:
      return 0;
  }
}

bool DecodeInflated(Source& source, const PngImageData& data, const PngRowConverter& converter,
                    const PngInflateFormat& format, gfx::Bitmap& picture) {
  const std::uint64_t width = static_cast<std::uint64_t>(picture.Width());
  const std::uint32_t height = static_cast<std::uint32_t>(picture.Height());
  const Layout layout = LayoutOf(width, height, format.rowBytes, data.bytes);
  if (layout == Layout::kNone) return false;
  auto* memory = reinterpret_cast<std::uint8_t*>(picture.Data());
  const std::uint64_t pictureBytes = picture.PixelCount() * kPixelBytes;
  const std::uint64_t filteredBytes = std::uint64_t{height} * (format.rowBytes + 1);
  const std::uint64_t room = pictureBytes - filteredBytes;
  FilteredRows filtered{memory + room, height, 0};
  std::unique_ptr<std::uint8_t[]> own;
  std::uint8_t* compressed = memory;
  std::uint8_t* inflateTo = filtered.at;
  if (layout == Layout::kOwnBuffer) {
    try {
      own = std::make_unique_for_overwrite<std::uint8_t[]>(data.bytes);
    } catch (const std::bad_alloc&) {
      throw gfx::OutOfMemory();
    }
    compressed = own.get();
  } else if (layout == Layout::kBehindReads) {
    // libdeflate reads the data front to back and writes the rows front to back. With the data
    // at the end and the rows ending kLeadBehindReads before it, the writes stay behind the
    // reads unless a stretch at the data's end inflates to fewer bytes than it holds by more
    // than that, which only a stream made so on purpose does (deflate's stored blocks, the way
    // an encoder keeps data it cannot compress, cost 5 bytes in 65535). Such a stream would
    // have data overwritten before it is read: libdeflate
    // then reads damaged data, which it takes like any other (it never reads or writes outside
    // the two ranges given), and the rows' Adler-32 checksum fails, so libspng decodes the file
    // after all.
    compressed = memory + (pictureBytes - data.bytes);
    inflateTo = memory + (room - std::min(room, kLeadBehindReads));
  }
  if (!GatherPngImageData(source, data, compressed)) return false;

  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) throw gfx::OutOfMemory();
  // Exactly the rows, no byte more or less; data after the zlib stream's end is left alone.
  std::size_t used = 0;
  if (libdeflate_zlib_decompress_ex(decompressor.get(), compressed, data.bytes, inflateTo,
                                    filteredBytes, &used, nullptr) != LIBDEFLATE_SUCCESS) {
    return false;
  }
  own.reset();
  if (inflateTo != filtered.at) {
    // Converted row y reaches `step` bytes a row further than filtered row y begins: from the
    // row where that passes the start of the next filtered row, the filtered rows move up into
    // their place at the end, a few megabytes rather than all of them.
    const std::uint64_t lead = static_cast<std::uint64_t>(filtered.at - inflateTo);
    const std::uint64_t step = width * kPixelBytes - format.rowBytes - 1;
    const auto from = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(height, static_cast<std::uint64_t>(inflateTo - memory) / step));
    const std::uint64_t fromByte = std::uint64_t{from} * (format.rowBytes + 1);
    std::memmove(inflateTo + fromByte + lead, inflateTo + fromByte, filteredBytes - fromByte);
    filtered = {inflateTo, from, lead};
  }

  if (picture.PixelCount() < kThreadedPixels) {
    RowsHere rows(converter, picture, format.rowBytes);
    return ConvertRows(filtered, format, height, rows);
  }
  PngRowThread rows(converter, picture, format.rowBytes);
  return ConvertRows(filtered, format, height, rows);
}

}  // namespace loader
