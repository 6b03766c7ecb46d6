// The sampling of one column: which rows of the band count, the height each line pixel counts
// as (checked against its definition for every row of several heights), the single-precision
// rounding of the accumulated values, and what the accumulator holds afterwards. The sampling of
// many columns in one pass must leave every column's accumulator exactly as the one-column
// sampling does.
#include "scan/column_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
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

// The pictures the one-pass sampling is compared on: few line pixels, thick lines, a page where
// every pixel is ink, anti-aliased noise around the ink where many pixels match, and no pixels.
struct ComparedPicture {
  std::string name;
  gfx::Bitmap picture;
};

std::vector<ComparedPicture> ComparedPictures() {
  constexpr int kW = 41;
  constexpr int kH = 97;
  std::vector<ComparedPicture> pictures;
  gfx::Bitmap thin(kW, kH, gfx::clWhite);
  gfx::Bitmap thick(kW, kH, gfx::clWhite);
  for (int x = 0; x < kW; ++x) {
    thin.SetPixel(x, (x * 7) % kH, kInk);
    for (int t = 0; t < 9 + x % 5; ++t) thick.SetPixel(x, 20 + x + t, kInk);
    for (int t = 0; t < 3; ++t) thick.SetPixel(x, kH - 1 - x - t, kInk);  // a second line
  }
  pictures.push_back({"thin line", std::move(thin)});
  pictures.push_back({"thick lines", std::move(thick)});
  pictures.push_back({"all ink", gfx::Bitmap(kW, kH, kInk)});

  gfx::Bitmap noise(kW, kH, gfx::clWhite);
  std::mt19937 random(23);
  std::uniform_int_distribution<int> cover(0, 255);
  std::uniform_int_distribution<int> jitter(-25, 25);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The ink blended into the paper by how much of the pixel it covers, plus scanner noise.
      const int a = cover(random);
      const auto channel = [&](int ink) {
        return std::clamp((ink * a + 255 * (255 - a)) / 255 + jitter(random), 0, 255);
      };
      noise.SetPixel(x, y, gfx::MakeColour(channel(20), channel(40), channel(200)));
    }
  pictures.push_back({"anti-aliased noise", std::move(noise)});
  pictures.push_back({"no pixels", gfx::Bitmap()});
  return pictures;
}

// Sets of bands over the columns -1 ... width (the outer two outside the picture), each at most
// `height` + 20 rows from the picture.
std::vector<std::vector<scan::ColumnBand>> ComparedBandSets(int width, int height) {
  std::vector<std::vector<scan::ColumnBand>> sets;
  const auto each = [&](auto band) {
    std::vector<scan::ColumnBand> bands;
    for (int x = -1; x <= width; ++x) bands.push_back(band(x));
    sets.push_back(bands);
  };
  each([&](int x) { return scan::ColumnBand{x, 0, height}; });
  each([&](int x) { return scan::ColumnBand{x, 30, x % 3 == 0 ? 30 : 12}; });  // empty bands
  each([&](int x) { return scan::ColumnBand{x, -20, -3}; });                   // above the picture
  each([&](int x) { return scan::ColumnBand{x, height + 2, height + 20}; });   // below it
  each([&](int x) { return scan::ColumnBand{x, -7 - x % 4, height + 9 + x % 3}; });  // beyond both
  std::mt19937 random(5);
  std::uniform_int_distribution<int> row(-10, height + 10);
  each([&](int x) {
    const int a = row(random);
    const int b = row(random);
    return scan::ColumnBand{x, std::min(a, b), x % 7 == 0 ? std::min(a, b) : std::max(a, b)};
  });
  // Bands in no order of x, some columns twice with different bands.
  std::vector<scan::ColumnBand> shuffled = sets.back();
  for (int x = 0; x < width; x += 3) shuffled.push_back({x, 5 + x, height - x});
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  sets.push_back(shuffled);
  return sets;
}

TEST(SampleColumnsTest, EveryColumnIsSampledBitForBitAsOnItsOwn) {
  const scan::LineMatch lines[] = {
      {20, 40, 200, 0},       // nothing is below a limit of 0
      {20, 40, 200, 1},       // the exact ink only
      {20, 40, 200, 4000},    // the ink and what is near it
      {0, 0, 0, 195075},      // everything but white, which is exactly this far from black
      {255, 255, 255, 3000},  // white: the paper and every row outside the picture
  };
  for (const ComparedPicture& c : ComparedPictures()) {
    const int w = std::max(c.picture.Width(), 4);
    const int h = std::max(c.picture.Height(), 30);
    for (const std::vector<scan::ColumnBand>& bands : ComparedBandSets(w, h)) {
      for (const scan::LineMatch& line : lines) {
        for (const int picHeight : {h, h + 13}) {
          std::vector<scan::Sectr> accums(bands.size());
          for (scan::Sectr& accum : accums) accum.Accumulate(7.0f);  // left from an earlier scan
          scan::SampleColumns(accums, c.picture, picHeight, bands, line);
          for (std::size_t i = 0; i < bands.size(); ++i) {
            scan::Sectr expected;
            const long double mean =
                scan::SampleColumn(expected, c.picture, picHeight, bands[i], line);
            ASSERT_EQ(accums[i], expected)
                << c.name << ", band " << bands[i].x << ": " << bands[i].top << " ... "
                << bands[i].bottom << ", limit " << line.limit << ", height " << picHeight;
            ASSERT_EQ(accums[i].Mean(), mean);
          }
        }
      }
    }
  }
}

TEST(SampleColumnsTest, NoBandsIsNothingToDo) {
  scan::SampleColumns({}, InkedColumn(10, {3}), 10, {}, kInkLine);
}

}  // namespace
