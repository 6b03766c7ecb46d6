// A table of small TIFF files, one per variant the decoder reads, each written by libtiff from
// samples the table states, and the plain page that shows a picture built in code. The expected
// picture of each is worked out here from the samples with the conversion's formulas in plain
// long-double arithmetic, so that it does not share the decoder's integer shortcuts. The decoder's
// tests compare every pixel, and the fuzzer's seed corpus is written from the same table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "tests/support/tiff_writer.h"

namespace testsupport {

struct TiffSample {
  std::string name;     // short, usable as a file name
  gfx::Bitmap picture;  // what a reader must see (the first page of a multi-page file)
  int tolerance = 0;    // largest difference per channel allowed (JPEG is lossy)
  std::vector<std::uint8_t> file;
};

std::vector<TiffSample> TiffSamples();

// An 8-bit RGB page, LZW-compressed, that shows `picture`: the test's pages built in code.
TiffPicture RgbTiffPage(const gfx::Bitmap& picture);

// The picture a reader must make of `p`: samples converted and the orientation applied.
gfx::Bitmap ExpectedTiffPicture(const TiffPicture& p);

// `count` samples of `bits` bits each, reproducible from `seed`, with 0 and the largest value
// among the first.
std::vector<std::uint32_t> SampleValues(std::size_t count, int bits, std::uint32_t seed);

// A picture of `samples` smooth gradients of 8-bit samples, which JPEG keeps close.
std::vector<std::uint32_t> SmoothValues(std::uint32_t width, std::uint32_t height, int samples);

}  // namespace testsupport
