// Writes BMP files from bitmaps, for tests and benchmarks that need pictures on disk.
//
// Besides the plain 24-bit file, the writer makes every variant the decoder reads: the 12-byte
// core header and the 40, 52, 56, 108 and 124-byte information headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel with or without bit-field masks; run-length encoded 8- and 4-bit data;
// top-down rows; palettes that declare fewer or more entries than the depth allows; and a gap
// between the headers and the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"

namespace testsupport {

// A 24-bit bottom-up BMP with a 40-byte information header holding `picture`.
std::vector<std::uint8_t> EncodeBmp24(const gfx::Bitmap& picture);

// Writes `bytes` to `path`, replacing the file. Throws std::runtime_error on failure.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

enum class BmpCompression { kNone, kRle8, kRle4, kBitfields };

struct BmpLayout {
  std::uint32_t headerSize = 40;  // 12, 40, 52, 56, 108 or 124
  int bitsPerPixel = 24;
  BmpCompression compression = BmpCompression::kNone;
  bool topDown = false;  // written as a negative height
  // The channels of 16- and 32-bit pixels with kBitfields; without it the writer uses 5-5-5
  // for 16 bits and 8-8-8 for 32 bits.
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
  // The unused bits of a 32-bit pixel are set to this, to show that they are ignored.
  std::uint8_t alpha = 0;
  // The colour table of 1, 4 and 8-bit files; when empty, the picture's colours in the order
  // they first appear (left to right, top to bottom). Pixels are written as their index here.
  std::vector<gfx::Colour> palette;
  // The entry count written to the header; 0 writes the palette's size. A count above the
  // palette's size pads the table with grey entries up to that count.
  std::uint32_t declaredColours = 0;
  // Bytes of zeros between the palette and the pixel data, which the pixel offset skips.
  std::uint32_t gapBeforePixels = 0;
};

// File header, information header, masks, palette and gap for a width x height picture whose
// pixel data has `pixelDataSize` bytes.
std::vector<std::uint8_t> EncodeBmpHeaders(const BmpLayout& layout, int width, int height,
                                           std::uint32_t pixelDataSize);

// The pixel data of `picture` in `layout`: padded rows, or a run-length stream that uses runs,
// absolute mode and end-of-line, ending with end-of-bitmap. Throws std::invalid_argument when a
// colour of the picture is missing from the palette.
std::vector<std::uint8_t> EncodeBmpPixels(const gfx::Bitmap& picture, const BmpLayout& layout);

// The whole file: headers and pixel data of `picture`.
std::vector<std::uint8_t> EncodeBmp(const gfx::Bitmap& picture, const BmpLayout& layout);

// Headers for a width x height picture followed by `pixelData` exactly as given, for hand-made
// run-length streams and damaged rows.
std::vector<std::uint8_t> EncodeBmpWithData(const BmpLayout& layout, int width, int height,
                                            const std::vector<std::uint8_t>& pixelData);

// Appends one row of palette indices to a run-length stream: runs of equal indices, absolute
// mode for stretches of three or more pixels that do not repeat, single pixels as runs of one.
// The caller adds the end-of-line or end-of-bitmap escape.
void AppendRleRow(const std::vector<std::uint8_t>& indices, bool fourBit,
                  std::vector<std::uint8_t>& out);

// The colour a channel layout stores for `c`: each channel rounded to the nearest of its
// 2^n levels and widened back to 8 bits, the way a reader of the file sees it.
gfx::Colour StoredColour(gfx::Colour c, std::uint32_t redMask, std::uint32_t greenMask,
                         std::uint32_t blueMask);

}  // namespace testsupport
