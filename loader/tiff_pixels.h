// Turning the samples libtiff decodes into colour values, a run of pixels at a time.
//
// libtiff hands over samples as stored: bits packed from the most significant end, 16-bit
// samples in the machine's byte order. Every formula rounds once, to the nearest 8-bit value:
//   an n-bit sample v           round(v * 255 / (2^n - 1)), for 16 bits (v * 255 + 32767) / 65535
//   min-is-white                the same of (2^n - 1 - v)
//   CMYK                        R = round((max - C) (max - K) / max), G and B alike with M and Y
//   alpha a over white paper    round((c a + max (max - a)) / max), c the colour before rounding
//   associated (premultiplied)  min(max, c + max - a)
// Samples of 1, 2, 4 and 8 bits are first widened exactly to 16 bits (every 2^n - 1 divides
// 65535), so one set of 16-bit formulas gives the 8-bit results exactly. Plain grey, palette
// and RGB pictures, the common ones, go through tables or a plain packing loop instead.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/colour.h"
#include "loader/tiff_layout.h"

namespace loader::tiff {

class RowConverter {
 public:
  explicit RowConverter(const TiffLayout& layout);

  // Converts `count` pixels. `planes` holds one pointer per plane of the layout (one for
  // chunky pixels), each at the first pixel's samples, which start on a byte; pointers of
  // planes the conversion does not use (see UsesPlane) may be null.
  void Convert(const std::uint8_t* const* planes, std::uint32_t count, gfx::Colour* out);

  // Whether the conversion reads plane p of a separate-planes layout.
  bool UsesPlane(int p) const;

 private:
  enum class Path { kByteTable, kSixteenBitTable, kRgb8, kRgb16, kGeneral };

  void ByteTable(const std::uint8_t* in, std::uint32_t count, gfx::Colour* out) const;
  void SixteenBitTable(const std::uint8_t* in, std::uint32_t count, gfx::Colour* out) const;
  void Rgb8(const std::uint8_t* const* planes, std::uint32_t count, gfx::Colour* out) const;
  void Rgb16(const std::uint8_t* const* planes, std::uint32_t count, gfx::Colour* out) const;
  void General(const std::uint8_t* const* planes, std::uint32_t count, gfx::Colour* out);
  // Unpacks sample `sample` of `count` pixels, widened to 16 bits, into wide_[slot].
  void Unpack(const std::uint8_t* const* planes, int sample, std::uint32_t count, int slot,
              bool widen);

  TiffLayout layout_;
  Path path_ = Path::kGeneral;
  int pixelsPerByte_ = 1;
  std::vector<gfx::Colour> table_;        // the colour of each sample value (single-sample paths)
  std::vector<gfx::Colour> byteTable_;    // the colours of the pixels packed in each byte value
  std::vector<std::uint16_t> palette16_;  // palette entries as 16-bit r, g, b triples
  std::vector<std::uint16_t> wide_[5];    // the general path's unpacked samples
};

}  // namespace loader::tiff
