// The scan primitives: the column accumulator's rounding and mean, and the pixel test's strict
// limit, channel order and reading outside the picture.
#include "scan/Scangr.h"

#include <gtest/gtest.h>

#include <ostream>

#include "gfx/bitmap.h"
#include "gfx/colour.h"

namespace {

TEST(SectrTest, MeanIsZeroWithNothingAccumulated) {
  scan::Sectr accum;
  EXPECT_EQ(accum.Mean(), 0.0L);
  accum.Accumulate(4.0f);
  accum.Restart();
  EXPECT_EQ(accum.Mean(), 0.0L);
  accum.Accumulate(3.0f);
  EXPECT_EQ(accum.Mean(), 3.0L) << "Restart clears the count as well as the sum";
}

TEST(SectrTest, QuarterAndThreeQuartersGiveExactlyOneHalf) {
  scan::Sectr accum;
  accum.Accumulate(0.25f);
  accum.Accumulate(0.75f);
  EXPECT_EQ(accum.Mean(), 0.5L);
}

TEST(SectrTest, SumIsRoundedToFloatAfterEveryAddition) {
  scan::Sectr accum;
  accum.Accumulate(0.9f);  // 0.89999997615814208984375
  accum.Accumulate(0.7f);  // 0.699999988079071044921875
  // The exact sum lies halfway between two floats and rounds to the even one,
  // 1.599999904632568359375; the mean is half of it, kept in extended precision.
  EXPECT_EQ(accum.Mean(), 0.7999999523162841796875L);
  EXPECT_EQ(static_cast<float>(accum.Mean()), 0.79999995f);
  EXPECT_NE(static_cast<float>(accum.Mean()), 0.8f);
}

TEST(SectrTest, MeanIsNotRoundedToFloat) {
  scan::Sectr accum;
  for (int i = 0; i < 3; ++i) accum.Accumulate(1.0f);
  accum.Accumulate(2.0f);
  accum.Accumulate(2.0f);
  accum.Accumulate(2.0f);
  accum.Accumulate(1.0f);
  // 10 / 7 in extended precision differs from its float rounding.
  EXPECT_EQ(accum.Mean(), 10.0L / 7.0L);
  EXPECT_NE(accum.Mean(), static_cast<long double>(static_cast<float>(10.0L / 7.0L)));
}

struct PixelCase {
  const char* name;
  int x, y;  // in a 2 x 1 picture: (0, 0) is (13, 24, 35), (1, 0) is white
  int lineR, lineG, lineB;
  int limit;
  bool line;
};
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class IsLinePixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(IsLinePixelTest, SquaredDistanceBelowLimit) {
  gfx::Bitmap picture(2, 1, gfx::clWhite);
  picture.SetPixel(0, 0, gfx::MakeColour(13, 24, 35));
  const PixelCase& c = GetParam();
  EXPECT_EQ(scan::IsLinePixel(c.x, c.y, picture, c.lineR, c.lineG, c.lineB, c.limit), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsLinePixelTest,
    ::testing::Values(
        // Channel distances 3, 4, 5: 9 + 16 + 25 = 50. Swapped channels would give other sums.
        PixelCase{"DistanceEqualToLimit", 0, 0, 10, 20, 30, 50, false},
        PixelCase{"DistanceJustBelowLimit", 0, 0, 10, 20, 30, 51, true},
        PixelCase{"ChannelsInOrder", 0, 0, 35, 24, 13, 51, false},  // 22^2 + 0 + 22^2 = 968
        PixelCase{"LimitZeroSameColour", 0, 0, 13, 24, 35, 0, false},
        PixelCase{"LimitOneSameColour", 0, 0, 13, 24, 35, 1, true},
        // 3 * 255^2 = 195075: only the opposite corner of the colour cube fails.
        PixelCase{"FullLimitWhiteAgainstBlack", 1, 0, 0, 0, 0, 195075, false},
        PixelCase{"FullLimitNearlyOpposite", 1, 0, 1, 0, 0, 195075, true},
        PixelCase{"FullLimitOtherPixel", 0, 0, 0, 0, 0, 195075, true},
        PixelCase{"FullLimitWhiteLine", 0, 0, 255, 255, 255, 195075, true},
        // Outside the picture the invalid colour reads as white.
        PixelCase{"OutsideLeftIsWhite", -1, 0, 255, 255, 255, 1, true},
        PixelCase{"OutsideBelowIsWhite", 0, 1, 255, 255, 255, 1, true},
        PixelCase{"OutsideAgainstBlack", 2, 0, 0, 0, 0, 195075, false}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

}  // namespace
