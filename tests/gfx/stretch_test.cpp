// Stretching copy tests: enlarging, AND-shrinking, white outside the source, empty and huge
// rectangles, partial recomputation, and which destination pixels a source change touches.
#include "gfx/stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "gfx/canvas.h"
#include "tests/support/same_pixels.h"

namespace gfx {
namespace {

using testsupport::SamePixels;

// Reads row y left to right, so a whole row can be compared with a vector of expected colours.
std::vector<Colour> RowOf(const Bitmap& b, int y) {
  std::vector<Colour> row;
  for (int x = 0; x < b.Width(); ++x) row.push_back(b.Pixel(x, y));
  return row;
}

// A bitmap with a different colour in every pixel.
Bitmap Numbered(int width, int height) {
  Bitmap b(width, height, clBlack);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, MakeColour(x + 1, y + 1, 0x40));
  }
  return b;
}

Bitmap RandomBitmap(int width, int height, std::mt19937& random) {
  Bitmap b(width, height, clBlack);
  for (int y = 0; y < height; ++y) {
    // Only the low 24 bits of each random value are kept, so the top byte of every pixel is zero.
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, random() & 0x00FFFFFFu);
  }
  return b;
}

// The source span [begin, end) of destination index d, straight from its definition.
std::pair<std::int64_t, std::int64_t> SpanOf(std::int64_t d, std::int64_t s0, std::int64_t sw,
                                             std::int64_t dw) {
  // Destination index d starts reading at source s0 + d * sw / dw. Its end is the next index's
  // start, but never less than begin + 1, so enlarging still reads one pixel. For 5 columns onto
  // 2, d = 0 reads [0, 2) and d = 1 reads [2, 5). For 2 columns onto 5, d = 0 reads [0, 1).
  // Products are in 64 bits because sw can reach 2^32 - 1.
  const std::int64_t begin = s0 + d * sw / dw;
  return {begin, std::max(s0 + (d + 1) * sw / dw, begin + 1)};
}

// The stretching copy worked out pixel by pixel (small rectangles only).
void ReferenceStretch(Bitmap& dest, const Rect& d, const Bitmap& source, const Rect& s) {
  // Both loops clip the destination rectangle to the bitmap, so parts of d outside dest are never
  // written.
  for (int y = std::max(d.top, 0); y < std::min(d.bottom, dest.Height()); ++y) {
    const auto [y0, y1] = SpanOf(y - d.top, s.top, s.Height(), d.Height());
    for (int x = std::max(d.left, 0); x < std::min(d.right, dest.Width()); ++x) {
      const auto [x0, x1] = SpanOf(x - d.left, s.left, s.Width(), d.Width());
      // Starting from white and ANDing leaves a bit set only where every source pixel read has it.
      // A span lying wholly outside the source therefore gives white.
      Colour v = clWhite;
      for (auto sy = y0; sy < y1; ++sy) {
        for (auto sx = x0; sx < x1; ++sx) {
          const auto sxi = static_cast<int>(sx), syi = static_cast<int>(sy);
          v &= source.Contains(sxi, syi) ? source.Pixel(sxi, syi) : clWhite;
        }
      }
      dest.SetPixel(x, y, v);
    }
  }
}

TEST(StretchTest, EnlargingRepeatsSourcePixels) {
  const Bitmap source = Numbered(2, 2);
  Bitmap b(5, 3, clLime);
  Canvas c(b);
  c.StretchDraw({0, 0, 5, 3}, source, {0, 0, 2, 2});
  // Columns 0,0,0,1,1 (floor(d*2/5)); rows 0,0,1 (floor(d*2/3)).
  const Colour a = source.Pixel(0, 0), p = source.Pixel(1, 0);
  const Colour q = source.Pixel(0, 1), r = source.Pixel(1, 1);
  EXPECT_EQ(RowOf(b, 0), (std::vector<Colour>{a, a, a, p, p}));
  EXPECT_EQ(RowOf(b, 1), (std::vector<Colour>{a, a, a, p, p}));
  EXPECT_EQ(RowOf(b, 2), (std::vector<Colour>{q, q, q, r, r}));
  EXPECT_EQ(c.TakeChanges(), (std::vector<Rect>{{0, 0, 5, 3}}));
}

TEST(StretchTest, ShrinkingAndsTheSourcePixelsOfEachDestinationPixel) {
  Bitmap source(5, 2, clWhite);
  const std::vector<Colour> top{0xFFFF0Fu, 0xF0FFFFu, 0xFFFFFFu, 0xFF3FFFu, 0x7FFFFFu};
  for (int x = 0; x < 5; ++x) source.SetPixel(x, 0, top[static_cast<std::size_t>(x)]);
  // Pixel 0 reads columns 0 and 1 of both rows: 0xFFFF0F & 0xF0FFFF = 0xF0FF0F. Pixel 1 reads
  // columns 2 to 4: 0xFF3FFF & 0x7FFFFF & 0xFFFFFE = 0x7F3FFE.
  source.SetPixel(4, 1, 0xFFFFFEu);
  Bitmap b(2, 1, clLime);
  Canvas(b).StretchDraw({0, 0, 2, 1}, source, {0, 0, 5, 2});
  // Columns [0, 2) and [2, 5); both rows.
  EXPECT_EQ(RowOf(b, 0), (std::vector<Colour>{0xF0FF0Fu, 0x7F3FFEu}));
}

TEST(StretchTest, SourcePixelsOutsideTheSourceBitmapCountAsWhite) {
  Bitmap source(2, 1, clBlack);
  Bitmap b(3, 1, clLime);
  // Equal widths map each destination pixel to one source column, -1, 0 and 1, and column -1 lies
  // outside the bitmap.
  Canvas(b).StretchDraw({0, 0, 3, 1}, source, {-1, 0, 2, 1});
  EXPECT_EQ(RowOf(b, 0), (std::vector<Colour>{clWhite, clBlack, clBlack}));
  // Shrinking: the right pixel reads only outside pixels, the left one only black ones.
  Bitmap shrunk(2, 1, clLime);
  // Four source columns onto two: pixel 1 reads columns 2 and 3, both past the 2-wide source.
  Canvas(shrunk).StretchDraw({0, 0, 2, 1}, source, {0, 0, 4, 1});
  EXPECT_EQ(RowOf(shrunk, 0), (std::vector<Colour>{clBlack, clWhite}));
  // An empty source bitmap reads as white everywhere.
  Bitmap fromEmpty(2, 2, clLime);
  Canvas(fromEmpty).StretchDraw({0, 0, 2, 2}, Bitmap(), {0, 0, 7, 7});
  EXPECT_TRUE(SamePixels(fromEmpty, Bitmap(2, 2, clWhite)));
}

TEST(StretchTest, EmptyRectanglesLeaveTheDestinationUnchanged) {
  const Bitmap source = Numbered(3, 3);
  // The cases are a zero-width destination, an inverted destination, a zero-width source, an
  // inverted source, and a source whose right edge lies far left of its left edge.
  for (const auto& [dest, from] : std::vector<std::pair<Rect, Rect>>{
           {{0, 0, 0, 2}, {0, 0, 3, 3}},
           {{0, 2, 3, 1}, {0, 0, 3, 3}},
           {{0, 0, 3, 3}, {1, 0, 1, 3}},
           {{0, 0, 3, 3}, {0, 3, 3, 0}},
           {{0, 0, 3, 3}, {INT_MAX, 0, INT_MIN, 3}},
       }) {
    Bitmap b(3, 3, clLime);
    Canvas c(b);
    c.StretchDraw(dest, source, from);
    EXPECT_TRUE(SamePixels(b, Bitmap(3, 3, clLime)));
    // Nothing is drawn, so no change is reported either.
    EXPECT_TRUE(c.TakeChanges().empty());
  }
}

TEST(StretchTest, HugeRectanglesMapWithoutOverflow) {
  const Bitmap source = Numbered(3, 3);
  // Destination pixel x reads source column floor((x - INT_MIN) * 2 / (2^32 - 1)): 1 for the
  // visible columns x >= 0.
  Bitmap enlarged(4, 4, clLime);
  Canvas c(enlarged);
  c.StretchDraw({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, source, {0, 0, 2, 2});
  EXPECT_TRUE(SamePixels(enlarged, Bitmap(4, 4, source.Pixel(1, 1))));
  // The reported change is clipped to the 4 x 4 bitmap, not the whole destination rectangle.
  EXPECT_EQ(c.TakeChanges(), (std::vector<Rect>{{0, 0, 4, 4}}));
  // Shrinking the whole coordinate range to 2 x 2: the first half of it lies left of (above)
  // the source, so only pixel (1, 1) reads any source pixel: all of them.
  Bitmap shrunk(2, 2, clLime);
  // With sw = 2^32 - 1 and dw = 2, pixel 0 reads [INT_MIN, -1) and pixel 1 reads [-1, INT_MAX),
  // which takes in all nine source pixels plus the white column -1.
  Canvas(shrunk).StretchDraw({0, 0, 2, 2}, source, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  Colour all = clWhite;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) all &= source.Pixel(x, y);
  }
  EXPECT_EQ(RowOf(shrunk, 0), (std::vector<Colour>{clWhite, clWhite}));
  EXPECT_EQ(RowOf(shrunk, 1), (std::vector<Colour>{clWhite, all}));
}

TEST(StretchTest, MatchesThePixelByPixelDefinition) {
  std::mt19937 random(7);
  const Bitmap source = RandomBitmap(23, 17, random);
  // The expected result is computed by ReferenceStretch, so any rectangles can be added here, as
  // long as they stay small.
  const std::vector<std::pair<Rect, Rect>> cases = {
      {{0, 0, 9, 7}, {0, 0, 23, 17}},     // shrink
      {{-3, 2, 40, 31}, {1, 2, 20, 16}},  // enlarge, clipped
      {{2, 1, 30, 6}, {-4, 3, 11, 30}},   // wider, shorter; partly outside the source
      {{5, 5, 11, 9}, {0, 0, 6, 4}},      // same size
      {{0, 0, 1, 1}, {-2, -2, 30, 30}},   // one pixel
  };
  for (const auto& [dest, from] : cases) {
    // The 25 x 20 lime bitmaps show pixels outside the destination left untouched and pixels past
    // the bitmap clipped, since the reference clips too.
    Bitmap actual(25, 20, clLime), expected(25, 20, clLime);
    Canvas(actual).StretchDraw(dest, source, from);
    ReferenceStretch(expected, dest, source, from);
    EXPECT_TRUE(SamePixels(actual, expected));
  }
}

TEST(StretchTest, RecomputingPartsGivesThePixelsOfTheWholeAndTouchesNothingElse) {
  std::mt19937 random(11);
  const Bitmap source = RandomBitmap(31, 29, random);
  for (const auto& [dest, from] : std::vector<std::pair<Rect, Rect>>{
           {{1, 2, 12, 10}, {0, 0, 31, 29}},
           {{-2, 0, 19, 14}, {3, 4, 9, 8}},
       }) {
    Bitmap whole(16, 12, clLime);
    // The last argument limits which destination pixels are written; passing dest itself gives the
    // whole copy.
    StretchCopy(whole, dest, source, from, dest);
    Bitmap parts(16, 12, clLime);
    const Rect only{3, 3, 7, 6};
    StretchCopy(parts, dest, source, from, only);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= only.left && x < only.right && y >= only.top && y < only.bottom;
        // Inside the limit each pixel must equal the whole copy; outside it, the lime fill must
        // remain.
        EXPECT_EQ(parts.Pixel(x, y), inside ? whole.Pixel(x, y) : clLime) << x << "," << y;
      }
    }
    // The rest in tiles, one of them reaching outside the bitmap.
    for (const Rect& tile :
         {Rect{-5, -5, 3, 20}, Rect{3, -1, 16, 3}, Rect{7, 3, 99, 6}, Rect{3, 6, 16, 12}}) {
      // These tiles, together with only, cover the 16 x 12 bitmap. The parts reaching past its
      // edges must be clipped.
      StretchCopy(parts, dest, source, from, tile);
    }
    EXPECT_TRUE(SamePixels(parts, whole));
  }
}

TEST(StretchTest, DrawingWithinOneBitmapReadsTheOriginalPixels) {
  Bitmap b = Numbered(8, 6);
  Bitmap expected = b;
  // The reference reads a copy made before drawing. The destination {1, 1, 8, 6} overlaps the
  // source {0, 0, 4, 3}, so reading pixels already written would give other colours.
  ReferenceStretch(expected, {1, 1, 8, 6}, Bitmap(b), {0, 0, 4, 3});
  Canvas(b).StretchDraw({1, 1, 8, 6}, b, {0, 0, 4, 3});
  EXPECT_TRUE(SamePixels(b, expected));
}

TEST(StretchTest, DestPixelsCoveringNamesTheDestinationPixelsThatReadTheChange) {
  // 5 columns onto 2: spans [0, 2) and [2, 5).
  EXPECT_EQ(DestPixelsCovering({10, 0, 12, 1}, {0, 0, 5, 1}, {2, 0, 3, 1}), (Rect{11, 0, 12, 1}));
  EXPECT_EQ(DestPixelsCovering({10, 0, 12, 1}, {0, 0, 5, 1}, {1, 0, 3, 1}), (Rect{10, 0, 12, 1}));
  EXPECT_EQ(DestPixelsCovering({0, 0, 12, 1}, {0, 0, 5, 1}, {7, 0, 9, 1}), Rect{});
  // 10000 columns onto 447 give index 0 the span [0, 22), so only pixel 0 reads source pixel 0.
  EXPECT_EQ(DestPixelsCovering({0, 0, 447, 434}, {0, 0, 10000, 10000}, {0, 0, 1, 1}),
            (Rect{0, 0, 1, 1}));
  EXPECT_EQ(DestPixelsCovering({INT_MIN, 0, INT_MAX, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}),
            (Rect{INT_MIN, 0, INT_MAX, 1}));

  // Against every change of a small table of mappings, by brute force.
  for (const auto& [dw, sw, s0] : std::vector<std::tuple<int, int, int>>{
           {2, 5, 0}, {5, 2, 3}, {7, 7, -1}, {3, 11, 2}, {11, 3, 0}, {1, 4, 0}, {4, 1, 5}}) {
    // The destination starts at x = -1, so index d is pixel d - 1, hence first - 1 below.
    const Rect dest{-1, 0, dw - 1, 1}, from{s0, 0, s0 + sw, 1};
    // Changes begin up to 2 before the source and end up to 3 after it, so changes partly or
    // wholly outside it are checked.
    for (int c0 = s0 - 2; c0 < s0 + sw + 2; ++c0) {
      for (int c1 = c0 + 1; c1 < s0 + sw + 3; ++c1) {
        int first = INT_MAX, last = INT_MIN;
        for (int d = 0; d < dw; ++d) {
          const auto [b, e] = SpanOf(d, s0, sw, dw);
          // Spans [b, e) and [c0, c1) overlap when each starts before the other ends.
          if (b < c1 && e > c0) first = std::min(first, d), last = std::max(last, d);
        }
        // When no span overlaps the change, first stays INT_MAX and the answer must be the empty
        // Rect.
        const Rect expected = first > last ? Rect{} : Rect{first - 1, 0, last, 1};
        EXPECT_EQ(DestPixelsCovering(dest, from, {c0, 0, c1, 1}), expected)
            << dw << " " << sw << " " << s0 << " change " << c0 << ".." << c1;
      }
    }
  }
}

TEST(StretchTest, SourcePixelsReadHoldsEveryPixelTheDestinationPixelsRead) {
  // Index 0 reads columns [0, 10000 / 447) = [0, 22) and rows [0, 10000 / 434) = [0, 23).
  EXPECT_EQ(SourcePixelsRead({0, 0, 447, 434}, {0, 0, 10000, 10000}, {0, 0, 1, 1}),
            (Rect{0, 0, 22, 23}));
  // Pixels {0, 0, 10, 10} lie wholly outside the destination {10, 10, 20, 20}, so nothing is read.
  EXPECT_EQ(SourcePixelsRead({10, 10, 20, 20}, {0, 0, 5, 5}, {0, 0, 10, 10}), Rect{});
  // Clipped to the destination rectangle.
  EXPECT_EQ(SourcePixelsRead({10, 0, 12, 1}, {0, 0, 5, 1}, {0, 0, 100, 1}), (Rect{0, 0, 5, 1}));

  // Against every run of destination pixels of a small table of mappings, by brute force.
  for (const auto& [dw, sw, s0] : std::vector<std::tuple<int, int, int>>{
           {2, 5, 0}, {5, 2, 3}, {7, 7, -1}, {3, 11, 2}, {11, 3, 0}, {1, 4, 0}, {4, 1, 5}}) {
    const Rect dest{-1, 0, dw - 1, 1}, from{s0, 0, s0 + sw, 1};
    for (int d0 = 0; d0 < dw; ++d0) {
      for (int d1 = d0 + 1; d1 <= dw; ++d1) {
        // Spans of consecutive indices follow one another, so the smallest begin and largest end
        // bound all of them.
        std::int64_t first = INT_MAX, end = INT_MIN;
        for (int d = d0; d < d1; ++d) {
          const auto [b, e] = SpanOf(d, s0, sw, dw);
          first = std::min(first, b), end = std::max(end, e);
        }
        const Rect expected{static_cast<int>(first), 0, static_cast<int>(end), 1};
        // Pixels are passed as d - 1 because the destination starts at x = -1.
        EXPECT_EQ(SourcePixelsRead(dest, from, {d0 - 1, 0, d1 - 1, 1}), expected)
            << dw << " " << sw << " " << s0 << " pixels " << d0 << ".." << d1;
      }
    }
  }
}

}  // namespace
}  // namespace gfx
