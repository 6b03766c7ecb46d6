// Row conversion for every uncompressed bit depth. The 24- and 32-bit loops are written as
// plain indexed loops over bytes so that the compiler turns them into vector code; they carry
// most of the cost of loading a large picture.
#include "loader/bmp_rows.h"

#include <bit>
#include <cstddef>

#include "loader/bmp_bytes.h"

namespace loader::bmp {
namespace {

// Blue, green, red byte triples to colour values. Vectorising the triples needs byte shuffles,
// which the x86-64 baseline lacks, so the loop is also built for processors that have them and
// the best version is chosen when the program starts.
#if defined(__x86_64__)
[[gnu::target_clones("avx2", "ssse3", "default")]]
#endif
void DecodeBgrRow(const std::uint8_t* __restrict in, gfx::Colour* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<gfx::Colour>(in[3 * i + 2]) |
             (static_cast<gfx::Colour>(in[3 * i + 1]) << 8) |
             (static_cast<gfx::Colour>(in[3 * i]) << 16);
  }
}

// Blue, green, red, unused bytes to colour values; the fourth byte is dropped.
void DecodeBgrxRow(const std::uint8_t* __restrict in, gfx::Colour* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<gfx::Colour>(in[4 * i + 2]) |
             (static_cast<gfx::Colour>(in[4 * i + 1]) << 8) |
             (static_cast<gfx::Colour>(in[4 * i]) << 16);
  }
}

// The palette index of pixel x of a 1-bit and of a 4-bit row: the leftmost pixel of a byte
// lies in its high bits.
unsigned Index1(const std::uint8_t* row, std::uint64_t x) {
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}
unsigned Index4(const std::uint8_t* row, std::uint64_t x) {
  return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
}

}  // namespace

RowDecoder::Channel::Channel(std::uint32_t mask) : mask_(mask) {
  if (mask == 0) {
    table_.assign(1, 0);  // an absent channel reads 0
    return;
  }
  shift_ = std::countr_zero(mask);
  max_ = (std::uint64_t{1} << std::bit_width(mask >> shift_)) - 1;
  if (max_ <= 0xFFFF) {
    table_.resize(static_cast<std::size_t>(max_) + 1);
    for (std::uint64_t v = 0; v <= max_; ++v) table_[v] = static_cast<std::uint8_t>(Widen(v));
  }
}

std::uint32_t RowDecoder::Channel::Widen(std::uint64_t v) const {
  // round(v * 255 / max): max is odd, so the exact quotient is never halfway.
  return static_cast<std::uint32_t>((v * 510 + max_) / (2 * max_));
}

RowDecoder::RowDecoder(const Format& format)
    : width_(format.width),
      bitsPerPixel_(format.bitsPerPixel),
      plain32_(format.bitsPerPixel == 32 && format.redMask == 0xFF0000 &&
               format.greenMask == 0x00FF00 && format.blueMask == 0x0000FF),
      palette_(format.palette),
      red_(format.bitsPerPixel > 8 ? format.redMask : 0),
      green_(format.bitsPerPixel > 8 ? format.greenMask : 0),
      blue_(format.bitsPerPixel > 8 ? format.blueMask : 0) {}

void RowDecoder::DecodeRow(const std::uint8_t* row, gfx::Colour* out) const {
  const std::size_t n = static_cast<std::size_t>(width_);
  switch (bitsPerPixel_) {
    case 1:
      for (std::size_t x = 0; x < n; ++x) out[x] = palette_[Index1(row, x)];
      break;
    case 4:
      for (std::size_t x = 0; x < n; ++x) out[x] = palette_[Index4(row, x)];
      break;
    case 8:
      for (std::size_t x = 0; x < n; ++x) out[x] = palette_[row[x]];
      break;
    case 16:
      for (std::size_t x = 0; x < n; ++x) out[x] = FromMasks(Le16(row + 2 * x));
      break;
    case 24:
      DecodeBgrRow(row, out, n);
      break;
    default:
      if (plain32_) {
        DecodeBgrxRow(row, out, n);
      } else {
        for (std::size_t x = 0; x < n; ++x) out[x] = FromMasks(Le32(row + 4 * x));
      }
      break;
  }
}

gfx::Colour RowDecoder::PixelAt(const std::uint8_t* row, std::uint64_t x) const {
  switch (bitsPerPixel_) {
    case 1:
      return palette_[Index1(row, x)];
    case 4:
      return palette_[Index4(row, x)];
    case 8:
      return palette_[row[x]];
    case 16:
      return FromMasks(Le16(row + 2 * x));
    case 24: {
      const std::uint8_t* p = row + 3 * x;
      return gfx::MakeColour(p[2], p[1], p[0]);
    }
    default:
      return FromMasks(Le32(row + 4 * x));
  }
}

}  // namespace loader::bmp
