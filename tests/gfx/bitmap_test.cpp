// Bitmap tests: reads outside the bitmap, the empty bitmap, copies that never share pixels (of
// small and of mapped pictures), and equality by size and pixels.
#include "gfx/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace gfx {
namespace {

TEST(BitmapTest, ReadsOutsideTheBitmapGiveTheInvalidColour) {
  Bitmap b(3, 2, clGreen);
  for (const Point p : {Point{-1, 0}, Point{0, -1}, Point{3, 0}, Point{0, 2}, Point{3, 2},
                        Point{INT_MIN, INT_MIN}, Point{INT_MAX, 1}}) {
    EXPECT_EQ(b.Pixel(p.x, p.y), kInvalidColour) << p.x << "," << p.y;
  }
  EXPECT_EQ(b.Pixel(2, 1), clGreen);
  b.SetPixel(3, 1, clBlack);  // ignored
  b.SetPixel(-1, 0, clBlack);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.Pixel(x, y), clGreen);
  }
}

TEST(BitmapTest, EmptyBitmapIsValid) {
  const Bitmap empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Dimensions(), (Size{0, 0}));
  EXPECT_EQ(empty.PixelCount(), 0u);
  EXPECT_EQ(empty.Pixel(0, 0), kInvalidColour);
  const Bitmap copy = empty;
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(Bitmap(0, 5, clWhite).Empty());
}

TEST(BitmapTest, CopiesAreDeep) {
  Bitmap original(2, 2, clWhite);
  Bitmap copy = original;
  copy.SetPixel(1, 1, clBlack);
  EXPECT_EQ(original.Pixel(1, 1), clWhite);

  Bitmap assigned(2, 2, clLime);  // same size: pixels copied in place
  assigned = original;
  assigned.SetPixel(0, 0, clBlack);
  EXPECT_EQ(original.Pixel(0, 0), clWhite);
  EXPECT_EQ(assigned.Pixel(1, 0), clWhite);

  Bitmap resized(5, 1, clLime);  // other size: takes the source's size and pixels
  resized = copy;
  EXPECT_EQ(resized.Dimensions(), (Size{2, 2}));
  EXPECT_EQ(resized.Pixel(1, 1), clBlack);
  EXPECT_NE(resized.Data(), copy.Data());
}

// Large pictures' pixels live in a mapping of their own, small ones on the heap: copies and
// moves between the two kinds keep the pixels and give each its own release.
TEST(BitmapTest, CopiesAndMovesBetweenSmallAndMappedPixels) {
  constexpr int kSide = 1024;  // 4 MB: a mapping of its own
  Bitmap large(kSide, kSide, clWhite);
  large.SetPixel(kSide - 1, kSide - 1, clBlack);
  Bitmap small(2, 2, clLime);
  small = large;  // other size: a new mapping
  EXPECT_EQ(small, large);
  EXPECT_NE(small.Data(), large.Data());
  Bitmap moved = std::move(large);
  EXPECT_EQ(moved.Pixel(kSide - 1, kSide - 1), clBlack);
  moved = Bitmap(3, 1, clGreen);  // the mapping goes, a heap block comes
  EXPECT_EQ(moved.Pixel(2, 0), clGreen);
  constexpr int kOneMegabyte = 1 << 18;  // pixels: the smallest mapped picture
  Bitmap exact = Bitmap::Uninitialised(kOneMegabyte, 1);
  exact.SetPixel(kOneMegabyte - 1, 0, clBlack);
  EXPECT_EQ(exact.Pixel(kOneMegabyte - 1, 0), clBlack);
}

TEST(BitmapTest, EqualMeansSameSizeAndSamePixels) {
  const Bitmap picture(3, 2, clGreen);
  Bitmap onePixelOff = picture;
  onePixelOff.SetPixel(2, 1, clLime);
  EXPECT_EQ(picture, Bitmap(picture));
  EXPECT_NE(picture, onePixelOff);
  EXPECT_NE(picture, Bitmap(2, 3, clGreen));  // the same pixel count in another shape
  EXPECT_NE(picture, Bitmap());
}

}  // namespace
}  // namespace gfx
