// What the headers of a BMP file say about its pixels, read and checked before any pixel data.
//
// ReadFormat checks in a fixed order: the signature, the information header's size, the
// dimensions against the pixel limit, then the bit depth together with the compression, and only
// then reads the bit-field masks and the palette. Every size derived from header fields is
// computed in 64 bits with checks, so no header can make the arithmetic overflow.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/colour.h"
#include "loader/source.h"

namespace loader::bmp {

enum class Compression { kNone, kRle8, kRle4 };

struct Format {
  int width = 0;
  int height = 0;
  bool topDown = false;  // rows stored top row first (uncompressed pictures only)
  int bitsPerPixel = 0;
  Compression compression = Compression::kNone;
  // Where each channel lies in a 16- or 32-bit pixel (bit-field masks or the defaults).
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
  // The colour table for 1, 4 and 8 bits per pixel; entries the file does not give are black.
  std::array<gfx::Colour, 256> palette{};
  std::uint64_t pixelOffset = 0;  // where the pixel data starts in the file

  // Bytes of pixels in one uncompressed row, without the padding.
  std::uint64_t RowBytes() const;
  // Bytes from one uncompressed row to the next: the row padded to a multiple of 4.
  std::uint64_t Stride() const;
  // Whether a file of `fileSize` bytes holds every uncompressed row from pixelOffset on (the
  // padding after the last row may be missing).
  bool PixelArrayFits(std::uint64_t fileSize) const;
};

// Reads the headers, masks and palette of a non-empty source. Throws "Stream read error" for a
// source that ends inside them and "Bitmap image is not valid" for a file the decoder does not
// accept, including one with more than pixelLimit pixels.
Format ReadFormat(Source& source, std::uint64_t pixelLimit);

}  // namespace loader::bmp
