// The pixel-by-pixel comparison of two pictures for GoogleTest, naming the first difference.
#pragma once

#include <gtest/gtest.h>

#include "gfx/bitmap.h"

namespace testsupport {

// Compares size and every pixel; on a difference, says the sizes or the first pixel (row by row)
// that differs, with both colours.
inline ::testing::AssertionResult SamePixels(const gfx::Bitmap& actual,
                                             const gfx::Bitmap& expected) {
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
