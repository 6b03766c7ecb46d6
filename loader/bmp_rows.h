// Turning the uncompressed rows of a BMP file into colour values 0x00BBGGRR.
//
// A RowDecoder is made once per picture: it holds the palette and, for 16- and 32-bit pixels,
// one small table per channel that widens the channel's n bits to 8 bits as
// round(v * 255 / (2^n - 1)), so that a channel's maximum always reads 255.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/colour.h"
#include "loader/bmp_format.h"

namespace loader::bmp {

class RowDecoder {
 public:
  explicit RowDecoder(const Format& format);

  // Converts the format's width of pixels from `row` (at least RowBytes() bytes) into `out`.
  void DecodeRow(const std::uint8_t* row, gfx::Colour* out) const;

  // The colour of pixel x of `row`; the row must hold the bytes of pixels 0 to x.
  gfx::Colour PixelAt(const std::uint8_t* row, std::uint64_t x) const;

 private:
  // One colour channel of a 16- or 32-bit pixel, given by its bit mask.
  class Channel {
   public:
    explicit Channel(std::uint32_t mask);
    std::uint32_t operator()(std::uint32_t pixel) const {
      const std::uint32_t v = (pixel & mask_) >> shift_;
      return table_.empty() ? Widen(v) : table_[v];
    }

   private:
    std::uint32_t Widen(std::uint64_t v) const;

    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint64_t max_ = 0;  // the channel's largest value, 2^n - 1 for n bits
    std::vector<std::uint8_t> table_;
  };

  gfx::Colour FromMasks(std::uint32_t pixel) const {
    return red_(pixel) | (green_(pixel) << 8) | (blue_(pixel) << 16);
  }

  int width_;
  int bitsPerPixel_;
  bool plain32_;  // 32 bits in the default layout, which has a faster path
  std::array<gfx::Colour, 256> palette_;
  Channel red_;
  Channel green_;
  Channel blue_;
};

}  // namespace loader::bmp
