// Writes JPEG files with libjpeg's own encoder, and decodes them with libjpeg alone (as stored,
// no orientation), so that tests can compare the loader with the library's plain output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace testsupport {

enum class JpegColour { kGrey, kYCbCr, kRgb, kCmyk, kYcck };

struct JpegLayout {
  JpegColour colour = JpegColour::kYCbCr;
  int quality = 90;
  // Luma sampling factors of YCbCr files: 2 x 2 is 4:2:0, 2 x 1 is 4:2:2, 1 x 1 is 4:4:4.
  int hSampling = 2;
  int vSampling = 2;
  bool progressive = false;
  bool arithmetic = false;
  int restartRows = 0;  // a restart marker every this many MCU rows
  // CMYK and YCCK: store inverted inks, as Adobe's programs do, with the Adobe marker. Without
  // it a CMYK file carries true inks and no Adobe marker.
  bool adobeInverted = true;
  // The APP1 blocks to write, each starting with its identifier (e.g. "Exif\0\0").
  std::vector<std::vector<std::uint8_t>> app1;
};

// The JPEG file of `picture` (its colours; a CMYK file stores them as inks with K = the
// darkest channel's complement). Throws std::runtime_error when libjpeg fails.
std::vector<std::uint8_t> EncodeJpeg(const gfx::Bitmap& picture, const JpegLayout& layout);

// The file's picture as stored, decoded by libjpeg to RGB (CMYK with the exact ink formula in
// floating point), with no orientation applied.
gfx::Bitmap DecodeJpegAsStored(const std::vector<std::uint8_t>& file);

// An EXIF APP1 block holding an Orientation tag (and one unrelated tag before it) in the given
// byte order.
std::vector<std::uint8_t> ExifWithOrientation(int orientation, bool bigEndian);

struct JpegSample {
  std::string name;
  JpegLayout layout;
  gfx::Bitmap picture;
  std::vector<std::uint8_t> file;
};

// One sample per variant: grey, YCbCr at 4:4:4, 4:2:2 and 4:2:0, RGB, CMYK and YCCK (inverted
// and not), progressive, arithmetic coding, restart markers, sizes that leave partial MCUs, and
// every EXIF orientation.
std::vector<JpegSample> JpegSamples();

}  // namespace testsupport
