// The row a sample value is drawn at: extended precision (a product that double precision would
// round up to the next integer), truncation toward zero (also for rows above the picture), and
// the limits of the int range.
#include "scan/curve_row.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(CurveRowTest, RowsOfSampleValues) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int picHeight;
    float value;
    int row;
  };
  const Case cases[] = {
      {100, 0.25f, 75},
      {100, 0.3f, 69},  // 100 * (1 - 0.30000001) = 69.9999988
      {100, 0.8f, 19},
      {100, 0.1f, 89},
      {100, 0.79999995f, 20},
      {100, 0.59f, 41},
      {100, 1.0f, 0},
      {100, 0.0f, 100},  // one row below the picture
      {100, -0.5f, 150},
      {10, 2.0f, -10},
      {3, 1.5f, -1},  // -1.5 truncated toward zero, not
                      // down
      {0, 0.7f, 0},
      // 904203639.99999994: in double precision the product would round up to 904203640.
      {2147483629, 0.5789473652839661f, 904203639},
      {kMax, 0.0f, kMax},
      {kMax, -1.0f, kMax},  // beyond the int range: its
                            // limits
      {kMax, 3.0f, kMin},
      {kMax, 1e30f, kMin},
      {kMax, -1e30f, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scan::CurveRow(c.picHeight, c.value), c.row)
        << c.picHeight << " rows, value " << c.value;
}

}  // namespace
