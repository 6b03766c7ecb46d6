// The tiled copy-on-write picture against a plain bitmap copy: the same canvas operations give
// the same pixels and cover every changed pixel with their reports; drawing the source back
// drops only the private tiles; the view's stretch reads it as it reads a bitmap.
#include "gfx/copy_on_write_bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/stretch.h"

namespace gfx {
namespace {

// Every pixel tells its position, so a pixel read from the wrong place shows.
Bitmap Pattern(int width, int height) {
  Bitmap b(width, height, clBlack);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, MakeColour(x * 3, y * 5, x ^ y));
  return b;
}

::testing::AssertionResult SameAs(const CopyOnWriteBitmap& shared, const Bitmap& plain) {
  if (shared.Dimensions() != plain.Dimensions()) return ::testing::AssertionFailure() << "size";
  for (int y = -1; y <= plain.Height(); ++y)
    for (int x = -1; x <= plain.Width(); ++x)
      if (shared.Pixel(x, y) != plain.Pixel(x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is 0x" << std::hex << shared.Pixel(x, y)
               << ", expected 0x" << plain.Pixel(x, y);
  return ::testing::AssertionSuccess();
}

bool Covered(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// One canvas operation, applied alike to a canvas on a plain bitmap and one on the tiled copy.
struct Step {
  std::string name;
  std::function<void(Canvas&)> onPlain;
  std::function<void(DisplayCanvas&)> onShared;
};

template <class F>
Step Both(std::string name, F f) {
  return {std::move(name), f, f};
}

// 70 x 50 in 16 x 16 tiles: 5 x 4 tiles, the last column and row of tiles cut short.
constexpr int kWidth = 70;
constexpr int kHeight = 50;
constexpr int kTileShift = 4;

TEST(CopyOnWriteBitmapTest, CanvasOperationsGiveThePixelsOfAPlainCopy) {
  const Bitmap source = Pattern(kWidth, kHeight);
  const Bitmap other = Pattern(20, 30);
  const auto line = [](int width, Colour colour, Point from, Point to) {
    return [=](auto& c) {
      c.SetPenWidth(width);
      c.SetPenColour(colour);
      c.MoveTo(from.x, from.y);
      c.LineTo(to.x, to.y);
    };
  };
  const std::vector<Step> steps = {
      Both("thin diagonal across tiles", line(1, clLime, {-5, -3}, {80, 60})),
      Both("thin steep line", line(1, clYellow, {33, 55}, {30, -4})),
      Both("wide border-like line", line(3, clGreen, {0, 20}, {69, 17})),
      Both("wide pen on the edges", line(4, clLime, {69, 0}, {69, 49})),
      Both("far-out endpoints", line(9, clBlack, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX})),
      Both("rectangle over tile corners",
           [](auto& c) {
             c.SetPenWidth(2);
             c.SetBrushColour(clYellow);
             c.Rectangle(10, 10, 40, 35);
           }),
      Both("source at an offset", [&](auto& c) { c.Draw(7, -9, source); }),
      Both("another bitmap", [&](auto& c) { c.Draw(30, 12, other); }),
      Both("stretched copy",
           [&](auto& c) {
             c.StretchDraw({5, 40, 66, 49}, other, {2, 3, 19, 29});
           }),
      Both("short lines on tile edges", line(1, clWhite, {15, 15}, {17, 17})),
      {"source whole at (0, 0)", [&](Canvas& c) { c.Draw(0, 0, source); },
       [&](DisplayCanvas& c) { c.Draw(0, 0, source); }},
      Both("curve after the redraw", line(4, clLime, {0, 0}, {68, 48})),
  };

  Bitmap plain = source;
  CopyOnWriteBitmap shared(source, kTileShift);
  Canvas plainCanvas(plain);
  DisplayCanvas sharedCanvas(shared);
  ASSERT_TRUE(SameAs(shared, plain));
  for (const Step& step : steps) {
    const Bitmap before = shared.ToBitmap();
    step.onPlain(plainCanvas);
    step.onShared(sharedCanvas);
    ASSERT_TRUE(SameAs(shared, plain)) << "after " << step.name;
    plainCanvas.TakeChanges();
    const std::vector<Rect> changes = sharedCanvas.TakeChanges();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (shared.Pixel(x, y) == before.Pixel(x, y)) continue;
        ASSERT_TRUE(Covered(changes, x, y))
            << step.name << ": pixel (" << x << ", " << y << ") changed unreported";
      }
    }
  }
  EXPECT_GT(shared.PrivateTileCount(), 0u);
  EXPECT_TRUE(shared == CopyOnWriteBitmap(shared));
}

TEST(CopyOnWriteBitmapTest, DrawingTheSourceBackDropsThePrivateTilesAndReportsWhatWasDrawn) {
  const Bitmap source = Pattern(kWidth, kHeight);
  CopyOnWriteBitmap shared(source, kTileShift);
  DisplayCanvas canvas(shared);
  const std::size_t table = 20 * (sizeof(void*) + sizeof(Rect));
  EXPECT_EQ(shared.OwnBytes(), table) << "a fresh copy holds only its tile table";

  canvas.Draw(0, 0, source);
  EXPECT_TRUE(canvas.TakeChanges().empty()) << "nothing to drop, nothing changed";

  // Three tiles in the top tile row, one in the cut-short corner; a run across two tiles.
  shared.SetPixel(0, 0, clWhite);
  shared.SetPixel(3, 2, clWhite);
  shared.SetPixel(50, 15, clWhite);
  shared.SetPixel(69, 49, clWhite);
  canvas.SetPenColour(clLime);
  canvas.MoveTo(14, 5);
  canvas.LineTo(20, 5);
  canvas.TakeChanges();
  EXPECT_EQ(shared.PrivateTileCount(), 4u);
  EXPECT_EQ(shared.OwnBytes(), table + 4 * 16 * 16 * sizeof(Colour));
  canvas.Draw(0, 0, source);
  EXPECT_EQ(canvas.TakeChanges(),
            (std::vector<Rect>{{0, 0, 16, 6}, {16, 5, 20, 6}, {50, 15, 51, 16}, {69, 49, 70, 50}}));
  EXPECT_EQ(shared.PrivateTileCount(), 0u);
  EXPECT_TRUE(SameAs(shared, source));
  // The dropped tiles' memory is kept for the next drawing.
  EXPECT_EQ(shared.OwnBytes(), table + 4 * 16 * 16 * sizeof(Colour) + 4 * sizeof(void*));
  shared.SetPixel(40, 40, clWhite);
  EXPECT_EQ(shared.OwnBytes(), table + 4 * 16 * 16 * sizeof(Colour) + 4 * sizeof(void*));

  // A changed source shows through the shared tiles at once; the private ones keep the old
  // pixels until the copy is redrawn, which is why every change of the source redraws it.
  Bitmap changing = source;
  CopyOnWriteBitmap over(changing, kTileShift);
  over.SetPixel(1, 1, clLime);
  changing.SetPixel(40, 40, clWhite);
  changing.SetPixel(2, 2, clWhite);
  EXPECT_EQ(over.Pixel(40, 40), clWhite);
  EXPECT_EQ(over.Pixel(2, 2), source.Pixel(2, 2));
  over.ShowSource();
  EXPECT_TRUE(SameAs(over, changing));
}

TEST(CopyOnWriteBitmapTest, SharesSourceWhereNoTileWasDrawnOn) {
  const Bitmap source = Pattern(kWidth, kHeight);
  CopyOnWriteBitmap shared(source, kTileShift);
  EXPECT_TRUE(shared.SharesSource(shared.Bounds()));
  shared.SetPixel(20, 40, clWhite);  // tile (1, 2): pixels 16 ... 31, 32 ... 47
  struct Case {
    Rect r;
    bool shares;
  };
  const Case cases[] = {
      {shared.Bounds(), false}, {{16, 32, 32, 48}, false},     {{31, 47, 32, 48}, false},
      {{0, 0, 16, 50}, true},   {{32, 0, 70, 50}, true},       {{16, 0, 32, 32}, true},
      {{16, 48, 32, 50}, true}, {{-100, -100, 17, 33}, false}, {{100, 0, 200, 50}, true},
      {{20, 40, 20, 40}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shared.SharesSource(c.r), c.shares)
        << c.r.left << " " << c.r.top << " " << c.r.right << " " << c.r.bottom;
  }
  shared.ShowSource();
  EXPECT_TRUE(shared.SharesSource(shared.Bounds()));
}

TEST(CopyOnWriteBitmapTest, TheViewsStretchReadsItAsABitmap) {
  const Bitmap source = Pattern(kWidth, kHeight);
  Bitmap plain = source;
  CopyOnWriteBitmap shared(source, kTileShift);
  for (int x = 0; x < kWidth; x += 3) {
    plain.SetPixel(x, x % kHeight, clLime);
    shared.SetPixel(x, x % kHeight, clLime);
  }
  // Shrinking (AND of several rows and columns), enlarging, and a rectangle reaching outside.
  const std::vector<std::pair<Rect, Rect>> cases = {
      {{0, 0, 9, 7}, {0, 0, kWidth, kHeight}},
      {{0, 0, 31, 23}, {0, 0, kWidth, kHeight}},
      {{0, 0, 140, 101}, {0, 0, kWidth, kHeight}},
      {{0, 0, 40, 40}, {-10, 5, 75, 60}},
  };
  for (const auto& [dest, from] : cases) {
    Bitmap expected(dest.Width(), dest.Height(), clBlack);
    Bitmap actual(dest.Width(), dest.Height(), clBlack);
    StretchCopy(expected, dest, plain, from, dest);
    StretchCopy(actual, dest, shared, from, dest);
    for (int y = 0; y < dest.Height(); ++y)
      for (int x = 0; x < dest.Width(); ++x)
        ASSERT_EQ(actual.Pixel(x, y), expected.Pixel(x, y))
            << dest.Width() << "x" << dest.Height() << " at " << x << ", " << y;
  }
}

TEST(CopyOnWriteBitmapTest, OverheadEstimateCountsTheTableAndAFewLinesOfTiles) {
  EXPECT_EQ(CopyOnWriteOverheadEstimate({0, 100}), 0u);
  const std::size_t large = CopyOnWriteOverheadEstimate({10000, 10000});
  EXPECT_GT(large, 79u * 79u * (sizeof(void*) + sizeof(Rect)));
  EXPECT_LT(large, std::size_t{10000} * 10000 * 4 / 10) << "far below a second picture";
  // A picture of a single tile can need no more than that tile.
  EXPECT_EQ(CopyOnWriteOverheadEstimate({5, 5}),
            sizeof(void*) + sizeof(Rect) +
                (std::size_t{1} << (2 * CopyOnWriteBitmap::kDefaultTileShift)) * sizeof(Colour));
}

}  // namespace
}  // namespace gfx
