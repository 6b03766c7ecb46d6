// What the current directory of a TIFF file says about its pixels, checked before any pixel
// is decoded.
//
// ReadLayout accepts only what our row conversion handles: unsigned samples of 1, 2, 4, 8 or 16
// bits; min-is-white, min-is-black, palette, RGB, CMYK, and YCbCr inside JPEG (which libtiff
// turns into RGB); chunky or separate planes; an optional alpha sample; and only the
// compressions none, PackBits, LZW, Deflate, CCITT G3 and G4, and JPEG. libtiff enables more
// codecs than these, so the compression is refused from its tag before libtiff decodes a byte.
// CheckStriles then checks the strips or tiles against the picture and the file.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "loader/tiff_file.h"

namespace loader::tiff {

enum class ColourModel { kMinIsWhite, kMinIsBlack, kPalette, kRgb, kCmyk };
enum class Alpha { kNone, kAssociated, kUnassociated };

struct TiffLayout {
  std::uint32_t width = 0;  // as stored, before the orientation is applied
  std::uint32_t height = 0;
  int bitsPerSample = 0;
  int samplesPerPixel = 0;
  int colourSamples = 0;  // 1, 3 or 4
  int alphaSample = -1;   // index of the alpha sample, or -1
  Alpha alpha = Alpha::kNone;
  ColourModel model = ColourModel::kMinIsBlack;
  bool separatePlanes = false;
  int orientation = 1;  // 1 to 8
  bool tiled = false;
  std::uint32_t tileWidth = 0;  // tiles only
  std::uint32_t tileHeight = 0;
  std::uint32_t rowsPerStrip = 0;  // strips only
  // Palette entries as stored: 16 bits per channel, 1 << bitsPerSample of them.
  std::vector<std::uint16_t> red, green, blue;

  bool Transposed() const { return orientation >= 5; }
  // The picture's size once the orientation is applied.
  gfx::Size Upright() const;
};

// Reads and checks the current directory. Throws NotValid naming what is not supported.
TiffLayout ReadLayout(TiffFile& file);

// Checks that the directory has the number of strips or tiles its picture needs and that each
// lies inside the file: "Stream read error" for one that ends past the end of the file.
void CheckStriles(TiffFile& file, const TiffLayout& layout);

// Whether the current directory is a reduced-resolution copy or a transparency mask of a page
// rather than a page itself.
bool IsSubfile(TiffFile& file);

}  // namespace loader::tiff
