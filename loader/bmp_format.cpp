// Reading and checking the file header, the information header (one function per variant),
// the bit-field masks and the palette of a BMP file.
#include "loader/bmp_format.h"

#include <algorithm>
#include <cstddef>

#include "gfx/error.h"
#include "loader/bmp_bytes.h"
#include "loader/picture_size.h"

namespace loader::bmp {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

// The compression field's values.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

bool AcceptedHeaderSize(std::uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

// The information header's fields, whichever variant the file has.
struct HeaderFields {
  bool core = false;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative for rows stored top row first
  std::uint32_t planes = 0;
  std::uint32_t bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t coloursUsed = 0;
  bool masksInHeader = false;
  std::uint32_t masks[3] = {};
};

// The OS/2 core header: 16-bit unsigned dimensions, no compression, RGB-triple palette.
HeaderFields ReadCoreHeader(const std::uint8_t* h) {
  HeaderFields f;
  f.core = true;
  f.width = Le16(h + 4);
  f.height = Le16(h + 6);
  f.planes = Le16(h + 8);
  f.bitCount = Le16(h + 10);
  return f;
}

// The 40-byte header and its longer successors; from 52 bytes on the masks are inside it, and
// what follows them (alpha mask, colour space, profile) does not matter for the pixels.
HeaderFields ReadInfoHeader(const std::uint8_t* h, std::uint32_t size) {
  HeaderFields f;
  f.width = static_cast<std::int32_t>(Le32(h + 4));
  f.height = static_cast<std::int32_t>(Le32(h + 8));
  f.planes = Le16(h + 12);
  f.bitCount = Le16(h + 14);
  f.compression = Le32(h + 16);
  f.coloursUsed = Le32(h + 32);
  if (size >= 52) {
    f.masksInHeader = true;
    for (int i = 0; i < 3; ++i) f.masks[i] = Le32(h + 40 + 4 * i);
  }
  return f;
}

void CheckDimensions(const HeaderFields& f, std::uint64_t pixelLimit, Format& format) {
  if (f.width <= 0 || f.height == 0) throw gfx::BitmapImageNotValid();
  const std::int64_t rows = f.height < 0 ? -f.height : f.height;
  ThrowIfRefused(CheckPictureSize(static_cast<std::uint64_t>(f.width),
                                  static_cast<std::uint64_t>(rows), pixelLimit));
  format.width = static_cast<int>(f.width);
  format.height = static_cast<int>(rows);
  format.topDown = f.height < 0;
}

void CheckDepthAndCompression(const HeaderFields& f, Format& format) {
  if (f.planes != 1) throw gfx::BitmapImageNotValid();
  const std::uint32_t bpp = f.bitCount;
  bool accepted = false;
  switch (f.compression) {
    case kBiRgb:
      accepted =
          bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || (!f.core && (bpp == 16 || bpp == 32));
      break;
    case kBiRle8:
      accepted = bpp == 8 && !format.topDown;
      format.compression = Compression::kRle8;
      break;
    case kBiRle4:
      accepted = bpp == 4 && !format.topDown;
      format.compression = Compression::kRle4;
      break;
    case kBiBitfields:
      accepted = bpp == 16 || bpp == 32;
      break;
    default:
      break;
  }
  if (!accepted) throw gfx::BitmapImageNotValid();
  format.bitsPerPixel = static_cast<int>(bpp);
}

// Sets the channel masks; returns the end of the masks that follow a 40-byte header.
std::uint64_t ReadMasks(Source& source, const HeaderFields& f, std::uint64_t headerEnd,
                        Format& format) {
  if (format.bitsPerPixel == 16) {
    format.redMask = 0x7C00;
    format.greenMask = 0x03E0;
    format.blueMask = 0x001F;
  } else if (format.bitsPerPixel == 32) {
    format.redMask = 0xFF0000;
    format.greenMask = 0x00FF00;
    format.blueMask = 0x0000FF;
  }
  if (f.compression != kBiBitfields) return headerEnd;
  std::uint32_t masks[3];
  std::uint64_t end = headerEnd;
  if (f.masksInHeader) {
    std::copy_n(f.masks, 3, masks);
  } else {
    const auto bytes = source.FetchWhole(headerEnd, 12);
    for (int i = 0; i < 3; ++i) masks[i] = Le32(bytes.data() + 4 * i);
    end += 12;
  }
  format.redMask = masks[0];
  format.greenMask = masks[1];
  format.blueMask = masks[2];
  return end;
}

// Reads the colour table that starts at `start`; returns where it ends.
std::uint64_t ReadPalette(Source& source, const HeaderFields& f, std::uint64_t start,
                          std::uint64_t offBits, Format& format) {
  const std::uint64_t entrySize = f.core ? 3 : 4;
  if (format.bitsPerPixel > 8) {
    // A table for display on palette devices: not needed, only skipped.
    return start + std::uint64_t{f.coloursUsed} * entrySize;
  }
  const std::uint64_t full = std::uint64_t{1} << format.bitsPerPixel;
  std::uint64_t count = f.coloursUsed == 0 ? full : std::min<std::uint64_t>(f.coloursUsed, full);
  if (f.core && offBits >= start && offBits < start + full * entrySize) {
    // The core header has no count; a pixel offset inside the table tells of a short one.
    count = (offBits - start) / entrySize;
  }
  const std::size_t bytesWanted = static_cast<std::size_t>(count * entrySize);
  const auto bytes = source.FetchWhole(start, bytesWanted);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = bytes.data() + i * entrySize;
    format.palette[i] = gfx::MakeColour(e[2], e[1], e[0]);
  }
  return start + bytesWanted;
}

}  // namespace

std::uint64_t Format::RowBytes() const {
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8;
}

std::uint64_t Format::Stride() const {
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 *
         4;
}

bool Format::PixelArrayFits(std::uint64_t fileSize) const {
  if (pixelOffset > fileSize) return false;
  const std::uint64_t available = fileSize - pixelOffset;
  if (RowBytes() > available) return false;
  return static_cast<std::uint64_t>(height - 1) <= (available - RowBytes()) / Stride();
}

Format ReadFormat(Source& source, std::uint64_t pixelLimit) {
  const auto fileHeader = source.Fetch(0, kFileHeaderSize + 4);
  if (fileHeader.size() < kFileHeaderSize) throw gfx::StreamReadError();
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') throw gfx::BitmapImageNotValid();
  if (fileHeader.size() < kFileHeaderSize + 4) throw gfx::StreamReadError();
  const std::uint64_t offBits = Le32(fileHeader.data() + 10);
  const std::uint32_t headerSize = Le32(fileHeader.data() + kFileHeaderSize);
  if (!AcceptedHeaderSize(headerSize)) throw gfx::BitmapImageNotValid();

  // Read into the fields at once, before the next Fetch may reuse these bytes.
  const std::uint8_t* header = source.FetchWhole(kFileHeaderSize, headerSize).data();
  const HeaderFields fields =
      headerSize == kCoreHeaderSize ? ReadCoreHeader(header) : ReadInfoHeader(header, headerSize);

  Format format;
  CheckDimensions(fields, pixelLimit, format);
  CheckDepthAndCompression(fields, format);
  const std::uint64_t headerEnd = kFileHeaderSize + headerSize;
  const std::uint64_t paletteStart = ReadMasks(source, fields, headerEnd, format);
  const std::uint64_t paletteEnd = ReadPalette(source, fields, paletteStart, offBits, format);
  // An offset that points back into the headers cannot be meant; the pixels then follow the
  // palette, as they do in nearly every file.
  format.pixelOffset = offBits >= paletteStart ? offBits : paletteEnd;
  return format;
}

}  // namespace loader::bmp
