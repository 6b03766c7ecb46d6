// Writes PNG files with libspng's own encoder from samples given in the PNG's own terms, and
// says independently (in floating point) which pixels a reader must show for them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace testsupport {

// PNG colour types.
enum class PngColour { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgbAlpha = 6 };

struct PngPicture {
  int width = 0;
  int height = 0;
  PngColour colour = PngColour::kRgb;
  int bitDepth = 8;
  bool interlaced = false;
  // width x height x channels samples, row-major, each below 2^bitDepth.
  std::vector<std::uint16_t> samples;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> paletteAlpha;           // the tRNS entries of a palette picture
  std::optional<std::array<std::uint16_t, 3>> key;  // tRNS of grey (first value) and RGB
  // The row filters the encoder may choose from (libspng's SPNG_FILTER_CHOICE_* flags); by
  // default all of them.
  std::optional<int> filters;
};

int ChannelsOf(PngColour colour);

// The PNG file. Throws std::runtime_error when libspng refuses the picture.
std::vector<std::uint8_t> EncodePng(const PngPicture& picture);

// The picture a reader must show: samples scaled to 8 bits by round(v x 255 / max), alpha and
// tRNS composited over white, computed in double and rounded once.
gfx::Bitmap ExpectedPixels(const PngPicture& picture);

// A picture of the given kind whose samples run through the whole range, including the 16-bit
// values on either side of each rounding edge, with a palette of 2^bitDepth entries for palette
// pictures.
PngPicture SamplePngPicture(int width, int height, PngColour colour, int bitDepth);

struct PngSample {
  std::string name;
  PngPicture picture;
  std::vector<std::uint8_t> file;
};

// One sample per variant the decoder reads: every colour type at every depth it allows, tRNS
// for grey, RGB and palette, short palettes, interlaced pictures of sizes that leave passes
// partly empty.
std::vector<PngSample> PngSamples();

}  // namespace testsupport
