// The BMP writer for tests and benchmarks. It writes what it is told, including odd but legal
// choices (short or long palettes, gaps, masks inside longer headers), and checks nothing about
// the result: the decoder's tests decide what a reader must make of it.
#include "tests/support/bmp_writer.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

namespace testsupport {
namespace {

// Writes the low 16 bits of v, least significant byte first, as BMP fields are stored.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Fills palette slots beyond the picture's own colours when more entries are declared.
constexpr gfx::Colour kPaddingEntry = 0x808080;

struct Masks {
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
};

// Bitfield layouts use their own masks, 16-bit ones the 5-5-5 defaults, and all others 8-8-8. Only
// 32-bit packing and the alpha fill read this result.
Masks MasksOf(const BmpLayout& layout) {
  if (layout.compression == BmpCompression::kBitfields) {
    return {layout.redMask, layout.greenMask, layout.blueMask};
  }
  if (layout.bitsPerPixel == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

// Returns the largest level a mask holds, taking the mask as running from its lowest to its
// highest set bit: 0x07E0 gives 63, 0x3FF00000 gives 1023. The 64-bit shift keeps a full 32-bit
// span from overflowing.
std::uint32_t LevelsOf(std::uint32_t mask) {
  if (mask == 0) return 0;
  const std::uint32_t span = mask >> std::countr_zero(mask);
  return static_cast<std::uint32_t>((std::uint64_t{1} << std::bit_width(span)) - 1);
}

// The channel value v (0..255) as stored under `mask`.
std::uint32_t PackChannel(int v, std::uint32_t mask) {
  // Rounds v·max/255 half up in integers and shifts the result into the mask's place. Under
  // 0x001F, v = 200 gives (200·62 + 255) / 510 = 24.
  const std::uint64_t max = LevelsOf(mask);
  if (max == 0) return 0;
  const std::uint64_t level = (static_cast<std::uint64_t>(v) * max * 2 + 255) / 510;
  return static_cast<std::uint32_t>(level << std::countr_zero(mask)) & mask;
}

// Uses the same level as PackChannel and rounds level·255/max back to 0..255. Level 24 of 31 gives
// (24·510 + 31) / 62 = 197, so 200 is stored as 197.
int StoredChannel(int v, std::uint32_t mask) {
  const std::uint64_t max = LevelsOf(mask);
  if (max == 0) return 0;
  const std::uint64_t level = (static_cast<std::uint64_t>(v) * max * 2 + 255) / 510;
  return static_cast<int>((level * 510 + max) / (2 * max));
}

// Depths of 8 bits and below store palette indices rather than colours.
bool Paletted(const BmpLayout& layout) { return layout.bitsPerPixel <= 8; }

// Without a supplied palette, colours are collected in first-seen order, scanning rows top to
// bottom and left to right. The result is the same on every call for the same picture. Throws when
// the picture needs more entries than the depth can index.
std::vector<gfx::Colour> PaletteOf(const gfx::Bitmap& picture, const BmpLayout& layout) {
  if (!Paletted(layout) || !layout.palette.empty()) return layout.palette;
  std::vector<gfx::Colour> palette;
  std::unordered_map<gfx::Colour, bool> seen;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (seen.emplace(picture.Pixel(x, y), true).second) palette.push_back(picture.Pixel(x, y));
    }
  }
  if (palette.size() > (std::size_t{1} << layout.bitsPerPixel)) {
    throw std::invalid_argument("too many colours for the bit depth");
  }
  return palette;
}

// These are the compression codes the BMP info header stores. The final return covers values
// outside the enumerators.
std::uint32_t CompressionCode(BmpCompression c) {
  switch (c) {
    case BmpCompression::kNone:
      return 0;
    case BmpCompression::kRle8:
      return 1;
    case BmpCompression::kRle4:
      return 2;
    case BmpCompression::kBitfields:
      return 3;
  }
  return 0;
}

// The palette index of every pixel, rows in file order (bottom row first unless top-down).
class IndexedRows {
 public:
  // The index map is filled from the last entry down, so a colour listed twice maps to its lowest
  // index. Throws when a pixel's colour has no entry, which can only happen with a supplied
  // palette.
  IndexedRows(const gfx::Bitmap& picture, const std::vector<gfx::Colour>& palette) {
    std::unordered_map<gfx::Colour, std::uint8_t> index;
    for (std::size_t i = palette.size(); i-- > 0;) index[palette[i]] = static_cast<std::uint8_t>(i);
    rows_.resize(static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const auto found = index.find(picture.Pixel(x, y));
        if (found == index.end()) throw std::invalid_argument("colour missing from the palette");
        rows_[static_cast<std::size_t>(y)].push_back(found->second);
      }
    }
  }
  // y is a picture row, 0..height-1; callers choose the file order.
  const std::vector<std::uint8_t>& Row(int y) const { return rows_[static_cast<std::size_t>(y)]; }

 private:
  std::vector<std::vector<std::uint8_t>> rows_;
};

// Pixels as packed rows, padded to four bytes.
std::vector<std::uint8_t> EncodeRows(const gfx::Bitmap& picture, const BmpLayout& layout) {
  const int w = picture.Width(), h = picture.Height(), bpp = layout.bitsPerPixel;
  // Bits per row rounded up to a multiple of 32, in bytes: 13 pixels at 1 bit give 4, and 7 at 24
  // bits give 24.
  const std::size_t stride = (static_cast<std::size_t>(w) * bpp + 31) / 32 * 4;
  const Masks m = MasksOf(layout);
  // Bits that no mask covers within the pixel are filled with the alpha byte repeated. Default
  // 32-bit masks with alpha 0xAB give 0xAB000000; at 16 bits only the bit 0x8000 is left.
  const std::uint32_t unused = ~(m.red | m.green | m.blue) & (bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu) &
                               (layout.alpha * 0x01010101u);
  const std::vector<gfx::Colour> palette = PaletteOf(picture, layout);
  // Non-paletted layouts get an empty, unread index table, so that indices can stay const.
  const IndexedRows indices =
      Paletted(layout) ? IndexedRows(picture, palette) : IndexedRows(gfx::Bitmap(), {});
  std::vector<std::uint8_t> out;
  for (int i = 0; i < h; ++i) {
    const int y = layout.topDown ? i : h - 1 - i;
    // The row starts zeroed, so padding is zero and packed indices can be OR'd in.
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const gfx::Colour c = picture.Pixel(x, y);
      const std::size_t ux = static_cast<std::size_t>(x);
      if (Paletted(layout)) {
        const std::uint8_t index = indices.Row(y)[ux];
        const std::size_t bit = ux * static_cast<std::size_t>(bpp);
        // Pixels fill each byte from its high bits down. At 4 bits, x = 0 shifts by 4 into the
        // high nibble and x = 1 by 0 into the low one.
        row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bpp - bit % 8));
      } else if (bpp == 24) {
        row[3 * ux] = static_cast<std::uint8_t>(gfx::BlueOf(c));
        row[3 * ux + 1] = static_cast<std::uint8_t>(gfx::GreenOf(c));
        row[3 * ux + 2] = static_cast<std::uint8_t>(gfx::RedOf(c));
      } else {
        // The packed value is written little-endian over bpp/8 bytes: 2 at 16 bits, 4 at 32.
        const std::uint32_t v = PackChannel(gfx::RedOf(c), m.red) |
                                PackChannel(gfx::GreenOf(c), m.green) |
                                PackChannel(gfx::BlueOf(c), m.blue) | unused;
        for (int b = 0; b < bpp / 8; ++b)
          row[ux * (bpp / 8) + b] = static_cast<std::uint8_t>(v >> (8 * b));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Rows are always written bottom first, whatever topDown says. A picture with no rows yields no
// bytes and no end marker.
std::vector<std::uint8_t> EncodeRle(const gfx::Bitmap& picture, const BmpLayout& layout) {
  const IndexedRows indices(picture, PaletteOf(picture, layout));
  std::vector<std::uint8_t> out;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    AppendRleRow(indices.Row(y), layout.compression == BmpCompression::kRle4, out);
    out.push_back(0);
    out.push_back(y == 0 ? 1 : 0);  // end of bitmap after the last row, else end of line
  }
  return out;
}

}  // namespace

// Each run of 2 to 255 equal pixels becomes a count and value. Stretches where every pixel differs
// from the next go out in absolute mode, but only at 3 or more pixels, since a zero byte followed
// by 1 or 2 is an escape. Shorter stretches go out as runs of one. The row 1, 2, 3, 3 becomes (1,
// 1), (1, 2), (2, 3).
void AppendRleRow(const std::vector<std::uint8_t>& row, bool fourBit,
                  std::vector<std::uint8_t>& out) {
  const std::size_t n = row.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 255 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(run));
      // A 4-bit run repeats its index in both nibbles, so both alternating colours are the same.
      out.push_back(fourBit ? static_cast<std::uint8_t>(row[i] << 4 | row[i]) : row[i]);
      i += run;
      continue;
    }
    std::size_t literal = 1;
    // The stretch stops before any pixel equal to the one after it, leaving that pair to start a
    // run.
    while (i + literal < n && literal < 255 &&
           (i + literal + 1 >= n || row[i + literal] != row[i + literal + 1])) {
      ++literal;
    }
    if (literal < 3) {
      out.push_back(1);
      out.push_back(fourBit ? static_cast<std::uint8_t>(row[i] << 4) : row[i]);
      ++i;
      continue;
    }
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(literal));
    const std::size_t start = out.size();
    // At 4 bits, two pixels share a byte, high nibble first; an odd count leaves the last low
    // nibble zero.
    for (std::size_t k = 0; k < literal; ++k) {
      if (!fourBit) {
        out.push_back(row[i + k]);
      } else if (k % 2 == 0) {
        out.push_back(static_cast<std::uint8_t>(row[i + k] << 4));
      } else {
        out.back() |= row[i + k];
      }
    }
    // Absolute data is padded to an even number of bytes.
    if ((out.size() - start) % 2 != 0) out.push_back(0);
    i += literal;
  }
}

// Writes a fixed 14-byte file header and a 40-byte info header with no palette, then bottom-up
// rows.
std::vector<std::uint8_t> EncodeBmp24(const gfx::Bitmap& picture) {
  const std::uint32_t w = static_cast<std::uint32_t>(picture.Width());
  const std::uint32_t h = static_cast<std::uint32_t>(picture.Height());
  // Three bytes per pixel rounded up to 4: width 7 gives 24.
  const std::uint32_t stride = (w * 3 + 3) & ~3u;
  const std::uint32_t dataSize = stride * h;
  std::vector<std::uint8_t> out;
  out.reserve(54 + dataSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + dataSize);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, dataSize);
  // Resolution in pixels per metre; 2835 is about 72 per inch. The two zeros after it leave the
  // used and important colour counts unset.
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (std::uint32_t row = h; row-- > 0;) {
    const std::size_t start = out.size();
    for (std::uint32_t x = 0; x < w; ++x) {
      const gfx::Colour c = picture.Pixel(static_cast<int>(x), static_cast<int>(row));
      // The bits 16..23 of each colour are written first, then 8..15, then 0..7.
      out.push_back(static_cast<std::uint8_t>(c >> 16));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c));
    }
    out.resize(start + stride, 0);
  }
  return out;
}

// Truncates any existing file. The stream check after the write catches both a failed open and a
// failed write.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

namespace {

// The pixel offset counts the 14-byte file header, the info header, 12 mask bytes after a 40-byte
// header, the palette entries (3 bytes each in core headers, else 4) and the gap. An 8-bit,
// 35-colour, 40-byte header gives 14 + 40 + 140 = 194.
std::vector<std::uint8_t> Headers(const BmpLayout& layout, int width, int height,
                                  const std::vector<gfx::Colour>& palette,
                                  std::uint32_t pixelDataSize) {
  // The 12-byte core header has 16-bit width and height and no compression field, so it carries
  // neither masks nor a top-down flag.
  const bool core = layout.headerSize == 12;
  const bool masksAfterHeader =
      layout.headerSize == 40 && layout.compression == BmpCompression::kBitfields;
  const std::uint32_t entries =
      std::max(layout.declaredColours, static_cast<std::uint32_t>(palette.size()));
  const std::uint32_t entrySize = core ? 3 : 4;
  const std::uint32_t offBits = 14 + layout.headerSize + (masksAfterHeader ? 12 : 0) +
                                entries * entrySize + layout.gapBeforePixels;
  const Masks m = MasksOf(layout);
  const bool bitfields = layout.compression == BmpCompression::kBitfields;

  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offBits + pixelDataSize);
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, layout.headerSize);
  if (core) {
    Put16(out, static_cast<std::uint32_t>(width));
    Put16(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(layout.bitsPerPixel));
  } else {
    // Points at the header-size field, so the resize below makes the header exactly headerSize
    // bytes including that field.
    const std::size_t start = out.size() - 4;
    Put32(out, static_cast<std::uint32_t>(width));
    // A top-down height is stored negated, as its two's-complement 32-bit value.
    Put32(out, static_cast<std::uint32_t>(layout.topDown ? -height : height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(layout.bitsPerPixel));
    Put32(out, CompressionCode(layout.compression));
    Put32(out, pixelDataSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, layout.declaredColours != 0 ? layout.declaredColours
                                           : static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    // Headers of 52 bytes and more hold the masks; they are zero unless the layout uses bitfields.
    if (layout.headerSize >= 52) {
      Put32(out, bitfields ? m.red : 0);
      Put32(out, bitfields ? m.green : 0);
      Put32(out, bitfields ? m.blue : 0);
    }
    if (layout.headerSize >= 56) Put32(out, 0);            // alpha mask
    if (layout.headerSize >= 108) Put32(out, 0x73524742);  // colour space "sRGB"
    out.resize(start + layout.headerSize, 0);
  }
  if (masksAfterHeader) {
    Put32(out, m.red);
    Put32(out, m.green);
    Put32(out, m.blue);
  }
  // Entries are stored blue, green, red, plus a zero byte except in core headers.
  for (std::uint32_t i = 0; i < entries; ++i) {
    const gfx::Colour c = i < palette.size() ? palette[i] : kPaddingEntry;
    out.push_back(static_cast<std::uint8_t>(gfx::BlueOf(c)));
    out.push_back(static_cast<std::uint8_t>(gfx::GreenOf(c)));
    out.push_back(static_cast<std::uint8_t>(gfx::RedOf(c)));
    if (!core) out.push_back(0);
  }
  // Appends the gap's zero bytes up to the pixel offset.
  out.resize(offBits, 0);
  return out;
}

}  // namespace

// Only the layout's own palette is written, since no picture is given to derive one from.
std::vector<std::uint8_t> EncodeBmpHeaders(const BmpLayout& layout, int width, int height,
                                           std::uint32_t pixelDataSize) {
  return Headers(layout, width, height, layout.palette, pixelDataSize);
}

std::vector<std::uint8_t> EncodeBmpPixels(const gfx::Bitmap& picture, const BmpLayout& layout) {
  if (layout.compression == BmpCompression::kRle8 || layout.compression == BmpCompression::kRle4) {
    return EncodeRle(picture, layout);
  }
  return EncodeRows(picture, layout);
}

// Pixels are encoded first because their size goes into the headers. The headers derive the
// palette again; the scan order is the same, so the entries agree with the indices.
std::vector<std::uint8_t> EncodeBmp(const gfx::Bitmap& picture, const BmpLayout& layout) {
  const std::vector<std::uint8_t> pixels = EncodeBmpPixels(picture, layout);
  std::vector<std::uint8_t> out =
      Headers(layout, picture.Width(), picture.Height(), PaletteOf(picture, layout),
              static_cast<std::uint32_t>(pixels.size()));
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// The headers state the size of the given bytes, whatever those bytes hold.
std::vector<std::uint8_t> EncodeBmpWithData(const BmpLayout& layout, int width, int height,
                                            const std::vector<std::uint8_t>& pixelData) {
  std::vector<std::uint8_t> out =
      EncodeBmpHeaders(layout, width, height, static_cast<std::uint32_t>(pixelData.size()));
  out.insert(out.end(), pixelData.begin(), pixelData.end());
  return out;
}

// Applies StoredChannel to each channel, giving the colour a reader recovers after packing under
// these masks.
gfx::Colour StoredColour(gfx::Colour c, std::uint32_t redMask, std::uint32_t greenMask,
                         std::uint32_t blueMask) {
  return gfx::MakeColour(StoredChannel(gfx::RedOf(c), redMask),
                         StoredChannel(gfx::GreenOf(c), greenMask),
                         StoredChannel(gfx::BlueOf(c), blueMask));
}

}  // namespace testsupport
