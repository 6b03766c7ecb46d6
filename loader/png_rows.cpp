// One loop per kind of sample, so that the common 8-bit pictures convert without a decision per
// pixel.
#include "loader/png_rows.h"

#include <bit>
#include <cstring>

#include "gfx/error.h"
#include "loader/pixel_formulas.h"

namespace loader {
namespace {

// Returns 0 for a value outside the enumerators, which the constructor rejects by throwing.
int ChannelsOf(PngColourType type) {
  switch (type) {
    case PngColourType::kGrey:
    case PngColourType::kPalette:
      return 1;
    case PngColourType::kGreyAlpha:
      return 2;
    case PngColourType::kRgb:
      return 3;
    case PngColourType::kRgbAlpha:
      return 4;
  }
  return 0;
}

// Palette pictures stop at 8 bits; colour and alpha types take only 8 or 16.
bool DepthAllowed(PngColourType type, int depth) {
  switch (type) {
    case PngColourType::kGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case PngColourType::kPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    default:
      return depth == 8 || depth == 16;
  }
}

// memcpy avoids any alignment requirement; the sample is taken in host order as it lies.
std::uint32_t Sample16(const std::uint8_t* at) {
  std::uint16_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The sample of a 1, 2 or 4-bit row at pixel x; the first pixel is in the high bits.
std::uint32_t PackedSample(const std::uint8_t* raw, std::uint32_t x, int depth) {
  // Example: depth 2, x = 5 gives bit 10, so byte 1 with shift 8 - 2 - 2 = 4 and mask 3.
  const std::uint64_t bit = std::uint64_t{x} * static_cast<unsigned>(depth);
  const unsigned shift = 8 - static_cast<unsigned>(depth) - static_cast<unsigned>(bit % 8);
  return (raw[bit / 8] >> shift) & ((1u << depth) - 1);
}

// 8-bit RGB without a colour key, the common scanned page. On little-endian hosts each pixel is
// one 4-byte load with the next pixel's red masked off, which needs a byte after the pixel; the
// last pixel is read byte by byte.
void Rgb8Row(const std::uint8_t* raw, std::uint32_t width, gfx::Colour* out) {
  std::uint32_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // x + 1 < width leaves the last pixel to the byte loop; a width of 1 goes there entirely.
    for (; x + 1 < width; ++x) {
      std::uint32_t v;
      std::memcpy(&v, raw + std::size_t{x} * 3, sizeof v);
      // The load puts p[0] in the low byte, and the mask keeps p[0..2].
      out[x] = v & 0x00FFFFFFu;
    }
  }
  for (; x < width; ++x) {
    const std::uint8_t* p = raw + std::size_t{x} * 3;
    out[x] = Rgb(p[0], p[1], p[2]);
  }
}

}  // namespace

PngRowConverter::PngRowConverter(const PngSampleFormat& format)
    : colourType_(format.colourType),
      bitDepth_(format.bitDepth),
      channels_(ChannelsOf(format.colourType)),
      key_(format.transparentKey) {
  if (channels_ == 0 || !DepthAllowed(colourType_, bitDepth_)) {
    throw gfx::PngImageNotValid("invalid colour type or bit depth");
  }
  // Palette indices the palette does not give keep kInvalidColour, which Convert detects. The
  // palette is capped at 256 entries.
  table_.fill(gfx::kInvalidColour);
  tabled_ = colourType_ == PngColourType::kPalette ||
            (colourType_ == PngColourType::kGrey && bitDepth_ <= 8);
  if (colourType_ == PngColourType::kPalette) {
    const std::size_t entries = std::min<std::size_t>(format.palette.size(), 256);
    for (std::size_t i = 0; i < entries; ++i) {
      const PngPaletteEntry& e = format.palette[i];
      table_[i] = Rgb(OverWhite8(e.red, e.alpha), OverWhite8(e.green, e.alpha),
                      OverWhite8(e.blue, e.alpha));
    }
  } else if (colourType_ == PngColourType::kGrey && bitDepth_ <= 8) {
    // Example: depth 2 gives top = 3, so samples 0..3 map to grey 0, 85, 170, 255.
    const std::uint32_t top = (1u << bitDepth_) - 1;
    for (std::uint32_t v = 0; v <= top; ++v) table_[v] = Grey(v * 255 / top);
    // A key above the depth's range matches no sample and is ignored.
    if (key_ && (*key_)[0] <= top) table_[(*key_)[0]] = gfx::clWhite;
  }
}

std::uint64_t PngRowConverter::RawRowBytes(std::uint64_t width) const {
  // Example: 10 pixels of 1-bit grey are 10 bits, so 2 bytes; 5 pixels of 16-bit RGB are 240 bits,
  // so 30 bytes.
  const std::uint64_t bits = width * static_cast<unsigned>(channels_ * bitDepth_);
  return (bits + 7) / 8;
}

bool PngRowConverter::Convert(const std::uint8_t* raw, std::uint32_t first, std::uint32_t step,
                              std::uint32_t width, gfx::Colour* out) const {
  // This matches what the table would give, since table_[v] = Grey(v) at 8 bits, but it skips the
  // lookup and the validity check.
  if (colourType_ == PngColourType::kGrey && bitDepth_ == 8 && !key_ && step == 1) {
    for (std::uint32_t x = first; x < width; ++x) out[x] = Grey(raw[x]);  // v x 255 / 255 = v
    return true;
  }
  if (tabled_) {
    gfx::Colour seen = 0;
    if (bitDepth_ == 8) {
      // Instead of testing each pixel, every written colour is ORed into seen, so a single test
      // after the loop finds any invalid entry.
      for (std::uint32_t x = first; x < width; x += step) seen |= out[x] = table_[raw[x]];
    } else {
      for (std::uint32_t x = first; x < width; x += step) {
        seen |= out[x] = table_[PackedSample(raw, x, bitDepth_)];
      }
    }
    // kInvalidColour is the only value with the top byte set.
    return (seen & 0xFF000000u) == 0;
  }

  const bool wide = bitDepth_ == 16;
  // Rgb8Row always writes from x = 0, so it needs first == 0 and step == 1.
  if (colourType_ == PngColourType::kRgb && !wide && !key_ && step == 1 && first == 0) {
    Rgb8Row(raw, width, out);
    return true;
  }
  const std::size_t pixelBytes = static_cast<std::size_t>(channels_) * (wide ? 2 : 1);
  for (std::uint32_t x = first; x < width; x += step) {
    const std::uint8_t* p = raw + std::size_t{x} * pixelBytes;
    switch (colourType_) {
      // Only 16-bit grey reaches here, since narrower grey is tabled.
      case PngColourType::kGrey: {  // 16-bit; the narrower ones use the table
        const std::uint32_t v = Sample16(p);
        out[x] = key_ && v == (*key_)[0] ? gfx::clWhite : Grey(Widen16(v));
        break;
      }
      case PngColourType::kRgb:
        if (wide) {
          const std::uint32_t r = Sample16(p), g = Sample16(p + 2), b = Sample16(p + 4);
          // The key is compared with the full 16-bit samples, before widening.
          out[x] = key_ && r == (*key_)[0] && g == (*key_)[1] && b == (*key_)[2]
                       ? gfx::clWhite
                       : Rgb(Widen16(r), Widen16(g), Widen16(b));
        } else {
          out[x] = key_ && p[0] == (*key_)[0] && p[1] == (*key_)[1] && p[2] == (*key_)[2]
                       ? gfx::clWhite
                       : Rgb(p[0], p[1], p[2]);
        }
        break;
      case PngColourType::kGreyAlpha:
        out[x] =
            wide ? Grey(OverWhite16(Sample16(p), Sample16(p + 2))) : Grey(OverWhite8(p[0], p[1]));
        break;
      case PngColourType::kRgbAlpha:
        if (wide) {
          const std::uint32_t a = Sample16(p + 6);
          out[x] = Rgb(OverWhite16(Sample16(p), a), OverWhite16(Sample16(p + 2), a),
                       OverWhite16(Sample16(p + 4), a));
        } else {
          out[x] = Rgb(OverWhite8(p[0], p[3]), OverWhite8(p[1], p[3]), OverWhite8(p[2], p[3]));
        }
        break;
      // Palette pictures are always tabled, so this case never runs.
      case PngColourType::kPalette:
        break;
    }
  }
  // Without a table, no sample can be invalid, so the row always converts.
  return true;
}

}  // namespace loader
