// The disjoint cover of overlapping rectangles: every pixel of the union once, nothing else.
#include "gfx/rect_cover.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace gfx {
namespace {

TEST(DisjointCoverTest, CoversTheUnionInsideTheLimitEachPixelOnce) {
  constexpr int kSide = 40;
  const Rect within{3, 2, 37, 39};
  std::mt19937 random(7);
  // Coordinates run from 5 below to 5 past the 40-pixel side, so rectangles can start outside the
  // limit on every side.
  std::uniform_int_distribution<int> coordinate(-5, kSide + 5);
  for (int round = 0; round < 200; ++round) {
    // round % 7 gives 0 to 6 rectangles, so rounds 0, 7, 14 and so on pass an empty list.
    std::vector<Rect> rects(static_cast<std::size_t>(round % 7));
    for (Rect& r : rects) {
      const int x = coordinate(random), y = coordinate(random);
      // Dividing a value that can be negative by 3 or 4 can give a right or bottom edge at or
      // before the start, so empty and inverted rectangles are drawn too.
      r = {x, y, x + coordinate(random) / 3, y + coordinate(random) / 4};
    }
    std::vector<int> expected((kSide + 10) * (kSide + 10), 0), counted(expected.size(), 0);
    const auto at = [](int x, int y) {
      // The grid is offset by 5 on both axes, so coordinate -5 lands at index 0.
      return static_cast<std::size_t>((y + 5) * (kSide + 10) + x + 5);
    };
    for (int y = -5; y < kSide; ++y)
      for (int x = -5; x < kSide; ++x)
        for (const Rect& r : rects)
          if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && x >= within.left &&
              x < within.right && y >= within.top && y < within.bottom)
            expected[at(x, y)] = 1;
    for (const Rect& c : DisjointCover(rects, within)) {
      ASSERT_FALSE(c.Empty());
      for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) ++counted[at(x, y)];
    }
    // Counting, rather than marking, makes the vectors differ when a pixel is covered twice or
    // when a cover pixel lies outside the union or the limit.
    ASSERT_EQ(counted, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace gfx
