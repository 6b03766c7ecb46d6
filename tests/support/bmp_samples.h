// A table of small BMP files, one per variant the decoder reads, each made by the test writer
// from a known picture. The decoder's tests compare every pixel against the picture, and the
// fuzzer's seed corpus is written from the same table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "tests/support/bmp_writer.h"

namespace testsupport {

struct BmpSample {
  std::string name;     // short, usable as a file name
  gfx::Bitmap picture;  // what a reader of the file must see
  BmpLayout layout;
  std::vector<std::uint8_t> file;
};

std::vector<BmpSample> BmpSamples();

// A width x height picture in which every pixel has its own colour.
gfx::Bitmap DistinctColourPicture(int width, int height);

// A picture of `colours` different colours, arranged so that rows hold both runs of one colour
// and stretches where every pixel differs from the next.
gfx::Bitmap FewColourPicture(int width, int height, int colours);

// The message of the GraphicsError that `load` throws, or "loaded" when it returns.
std::string ErrorOf(const std::function<void()>& load);

}  // namespace testsupport
