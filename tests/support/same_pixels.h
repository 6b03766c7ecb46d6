// The pixel-by-pixel comparison of two pictures for GoogleTest, naming the first difference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gfx/colour.h"

namespace testsupport {

// Compares size and every pixel; on a difference, says the sizes or the first pixel (row by row)
// that differs, with both colours. A pixel matches when no channel differs by more than
// `tolerance` (0: exactly). Either picture may be of any picture type with Dimensions(),
// Width(), Height() and Pixel(x, y): a gfx::Bitmap or the display copy's DisplayPicture.
template <class Actual, class Expected>
::testing::AssertionResult SamePixels(const Actual& actual, const Expected& expected,
                                      int tolerance = 0) {
  if (actual.Dimensions() != expected.Dimensions())
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << ", expected "
           << expected.Width() << "x" << expected.Height();
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x) {
      const gfx::Colour a = actual.Pixel(x, y);
      const gfx::Colour e = expected.Pixel(x, y);
      const int difference = std::max({std::abs(gfx::RedOf(a) - gfx::RedOf(e)),
                                       std::abs(gfx::GreenOf(a) - gfx::GreenOf(e)),
                                       std::abs(gfx::BlueOf(a) - gfx::BlueOf(e))});
      if (difference > tolerance)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is 0x" << std::hex << a << ", expected 0x" << e;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
