// The pixel-by-pixel comparison of two pictures for GoogleTest, naming the first difference.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// Compares size and every pixel; on a difference, says the sizes or the first pixel (row by row)
// that differs, with both colours. Either picture may be of any picture type with Dimensions(),
// Width(), Height() and Pixel(x, y): a gfx::Bitmap or the display copy's DisplayPicture.
template <class Actual, class Expected>
::testing::AssertionResult SamePixels(const Actual& actual, const Expected& expected) {
  if (actual.Dimensions() != expected.Dimensions())
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << ", expected "
           << expected.Width() << "x" << expected.Height();
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x)
      if (actual.Pixel(x, y) != expected.Pixel(x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is 0x" << std::hex << actual.Pixel(x, y)
               << ", expected 0x" << expected.Pixel(x, y);
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
