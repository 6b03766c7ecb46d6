// The sampling of one column: which rows of the band count, the height each line pixel counts
// as (checked against its definition for every row of several heights), the single-precision
// rounding of the accumulated values, and what the accumulator holds afterwards.
#include "scan/column_sample.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "scan/Scangr.h"

namespace {

constexpr gfx::Colour kInk = gfx::MakeColour(20, 40, 200);
constexpr scan::LineMatch kInkLine{20, 40, 200, 1000};

// A white picture 3 columns wide with kInk at `rows` of column 1, and at every row of column 0
// and column 2, which must never be read.
gfx::Bitmap InkedColumn(int height, const std::vector<int>& rows) {
  gfx::Bitmap picture(3, height, gfx::clWhite);
  for (int y = 0; y < height; ++y) {
    picture.SetPixel(0, y, kInk);
    picture.SetPixel(2, y, kInk);
  }
  for (const int y : rows) picture.SetPixel(1, y, kInk);
  return picture;
}

TEST(SampleColumnTest, ValuesOfBandsInAPictureOfAHundredRows) {
  struct Case {
    std::vector<int> inkRows;
    int top, bottom;
    float value;  // the mean rounded to float, as a scan stores it
  };
  const Case cases[] = {
      {{75}, 0, 100, 0.25f},
      {{70}, 0, 100, 0.3f},
      {{10, 30}, 0, 100, 0.79999995f},  // not 0.8f: the float sum rounds to even
      {{40, 41, 42}, 0, 100, 0.59f},    // a thick line yields its middle
      {{0}, 0, 100, 1.0f},
      {{99}, 0, 100, 0.01f},
      {{}, 0, 100, 0.0f},
      {{50}, 0, 50, 0.0f},   // the bottom row is not in the band
      {{50}, 50, 51, 0.5f},  // the top row is
      {{20, 60}, 40, 100, 0.4f},
      {{20, 60}, 30, 30, 0.0f},  // empty bands
      {{20, 60}, 61, 10, 0.0f},
  };
  for (const Case& c : cases) {
    const gfx::Bitmap picture = InkedColumn(100, c.inkRows);
    scan::Sectr accum;
    const long double mean =
        scan::SampleColumn(accum, picture, 100, {1, c.top, c.bottom}, kInkLine);
    EXPECT_EQ(static_cast<float>(mean), c.value) << "band " << c.top << " ... " << c.bottom;
    EXPECT_EQ(mean, accum.Mean());
  }
}

TEST(SampleColumnTest, EveryRowCountsAsOneLessItsShareOfTheHeight) {
  for (const int height : {1, 3, 7, 100, 600, 997}) {
    for (int y = 0; y < height; ++y) {
      const gfx::Bitmap picture = InkedColumn(height, {y});
      scan::Sectr accum;
      const long double mean = scan::SampleColumn(accum, picture, height, {1, 0, height}, kInkLine);
      const float expected = static_cast<float>(1.0L - static_cast<long double>(y) / height);
      ASSERT_EQ(mean, static_cast<long double>(expected)) << "row " << y << " of " << height;
    }
  }
}

TEST(SampleColumnTest, HeightsAreSharesOfTheGivenHeightNotOfThePicture) {
  const gfx::Bitmap picture = InkedColumn(100, {50});
  scan::Sectr accum;
  EXPECT_EQ(scan::SampleColumn(accum, picture, 200, {1, 0, 100}, kInkLine), 0.75L);
}

TEST(SampleColumnTest, RowsOutsideThePictureReadAsWhite) {
  // A black picture, a white line colour, and a band from 2 rows above to 2 rows below it: only
  // the four rows outside the picture count.
  const gfx::Bitmap picture(2, 10, gfx::clBlack);
  scan::Sectr accum;
  const long double mean =
      scan::SampleColumn(accum, picture, 10, {1, -2, 12}, {255, 255, 255, 1000});
  scan::Sectr expected;
  for (const int y : {-2, -1, 10, 11})
    expected.Accumulate(static_cast<float>(1.0L - static_cast<long double>(y) / 10));
  EXPECT_EQ(mean, expected.Mean());
  EXPECT_EQ(accum, expected);
}

TEST(SampleColumnTest, TheAccumulatorIsRestartedAndKeepsTheColumnAfterwards) {
  const gfx::Bitmap picture = InkedColumn(100, {10, 30});
  scan::Sectr accum;
  accum.Accumulate(5.0f);  // left from an earlier column
  scan::SampleColumn(accum, picture, 100, {1, 0, 100}, kInkLine);
  scan::Sectr expected;
  expected.Accumulate(0.9f);
  expected.Accumulate(0.7f);
  EXPECT_EQ(accum, expected);

  scan::SampleColumn(accum, picture, 100, {1, 40, 40}, kInkLine);
  EXPECT_EQ(accum, scan::Sectr()) << "an empty band leaves the accumulator restarted";
}

TEST(SampleColumnTest, TheLimitIsStrict) {
  const gfx::Bitmap picture = InkedColumn(10, {4});
  scan::Sectr accum;
  // The ink against a line colour 1, 2 and 3 off in its channels: squared distance 14.
  EXPECT_EQ(scan::SampleColumn(accum, picture, 10, {1, 0, 10}, {21, 42, 203, 14}), 0.0L);
  EXPECT_EQ(scan::SampleColumn(accum, picture, 10, {1, 0, 10}, {21, 42, 203, 15}),
            static_cast<long double>(0.6f));
}

}  // namespace
