// Canvas tests on tiny bitmaps: the starting state, rectangles, 1-pixel and wide lines (with
// far-out endpoints), unscaled copies and the record of changed rectangles.
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gfx {
namespace {

using Picture = std::vector<std::string>;

// One character per pixel: '#' black, '.' white, 'o' lime, '?' anything else.
Picture PictureOf(const Bitmap& b) {
  // Each row becomes one string, top to bottom, so comparing two Pictures compares every pixel and
  // a failure prints the bitmap as readable rows.
  Picture p;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      const Colour c = b.Pixel(x, y);
      // Every colour other than the three named ones becomes '?', so two pictures that differ only
      // in such colours compare equal.
      row += c == clBlack ? '#' : c == clWhite ? '.' : c == clLime ? 'o' : '?';
    }
    p.push_back(row);
  }
  return p;
}

Picture Transposed(const Picture& p) {
  // The result has as many rows as the first input row has characters, each as long as the input
  // has rows. Its length is taken from row 0, so all rows are expected to be that long. An empty
  // picture gives an empty result.
  Picture t(p.empty() ? 0 : p[0].size(), std::string(p.size(), ' '));
  for (std::size_t y = 0; y < p.size(); ++y) {
    for (std::size_t x = 0; x < p[y].size(); ++x) t[x][y] = p[y][x];
  }
  return t;
}

// Only the pen width is set; the colour stays the default black, so drawn pixels show as '#' on
// the white ground. The canvas is dropped and only the bitmap is returned.
Bitmap DrawnLine(int width, int height, int penWidth, Point from, Point to) {
  Bitmap b(width, height, clWhite);
  Canvas c(b);
  c.SetPenWidth(penWidth);
  c.MoveTo(from.x, from.y);
  c.LineTo(to.x, to.y);
  return b;
}

TEST(CanvasTest, StartsWithBlackOnePixelPenAtOriginAndWhiteBrush) {
  Bitmap b(2, 2, clLime);
  Canvas c(b);
  EXPECT_EQ(c.PenColour(), clBlack);
  EXPECT_EQ(c.PenWidth(), 1);
  EXPECT_EQ(c.PenPos(), (Point{0, 0}));
  EXPECT_EQ(c.BrushColour(), clWhite);
  EXPECT_EQ(c.Pixel(1, 1), clLime);
  // Reads outside the bitmap give kInvalidColour on either side: at x equal to the width and at a
  // negative y.
  EXPECT_EQ(c.Pixel(2, 0), kInvalidColour);
  EXPECT_EQ(c.Pixel(0, -1), kInvalidColour);
  EXPECT_TRUE(c.TakeChanges().empty());
}

// Changes made through the canvas are written back into the caller's CanvasTools, including the
// pen position left by LineTo. The line from 0 to 3 stops at x = 2 because its last pixel is left
// out.
TEST(CanvasTest, DrawsWithToolsHeldElsewhereAndKeepsThemThere) {
  Bitmap b(4, 1, clWhite);
  CanvasTools tools;
  tools.penColour = clYellow;
  Canvas c(b, tools);
  EXPECT_EQ(c.PenColour(), clYellow);
  c.MoveTo(0, 0);
  c.LineTo(3, 0);
  c.SetBrushColour(clLime);
  c.SetPenWidth(2);
  EXPECT_EQ(b.Pixel(2, 0), clYellow);
  EXPECT_EQ(b.Pixel(3, 0), clWhite);
  EXPECT_EQ(tools, (CanvasTools{clYellow, 2, {3, 0}, clLime}));
}

// The corners 1,1 and 5,4 span columns 1 to 4 and rows 1 to 3. The recorded change is exactly the
// rectangle as given.
TEST(CanvasTest, RectangleOutlinesWithPenAndFillsWithBrushExcludingRightAndBottom) {
  Bitmap b(6, 5, clLime);
  Canvas c(b);
  c.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(PictureOf(b), (Picture{
                              "oooooo",
                              "o####o",
                              "o#..#o",
                              "o####o",
                              "oooooo",
                          }));
  EXPECT_EQ(c.TakeChanges(), (std::vector<Rect>{{1, 1, 5, 4}}));
}

TEST(CanvasTest, RectangleIsClippedToTheBitmap) {
  Bitmap b(5, 4, clLime);
  Canvas c(b);
  // Left -3 is clipped to 0 and bottom INT_MAX to 4, so the left and bottom outline edges fall
  // outside. Only the top edge (row 2) and the right edge (column 2) show.
  c.Rectangle(-3, 2, 3, INT_MAX);
  // Right and bottom are exclusive, so a rectangle ending at 0,0 covers no pixel at all.
  c.Rectangle(INT_MIN, INT_MIN, 0, 0);  // wholly outside: nothing
  EXPECT_EQ(PictureOf(b), (Picture{
                              "ooooo",
                              "ooooo",
                              "###oo",
                              "..#oo",
                          }));
  EXPECT_EQ(c.TakeChanges(), (std::vector<Rect>{{0, 2, 3, 4}}));
}

// The 1-pixel outline would run along columns and rows 2 to 7. Width 3 adds one pixel on each
// side, giving 1 to 8, which leaves only the 2 x 2 interior at 4 and 5 filled with the brush.
TEST(CanvasTest, WidePenRectangleIsCentredOnTheOnePixelOutline) {
  Bitmap b(10, 10, clLime);
  Canvas c(b);
  c.SetPenWidth(3);
  c.Rectangle(2, 2, 8, 8);
  EXPECT_EQ(PictureOf(b), (Picture{
                              "oooooooooo",
                              "o########o",
                              "o########o",
                              "o########o",
                              "o###..###o",
                              "o###..###o",
                              "o########o",
                              "o########o",
                              "o########o",
                              "oooooooooo",
                          }));
  EXPECT_EQ(c.TakeChanges(), (std::vector<Rect>{{1, 1, 9, 9}}));
}

TEST(CanvasTest, EmptyRectangleDrawsNothing) {
  // Each of these has right <= left or bottom <= top. The last case has a width that would not fit
  // in an int.
  for (const Rect& r : {Rect{2, 1, 2, 3}, Rect{3, 1, 2, 3}, Rect{1, 2, 3, 2}, Rect{1, 3, 3, 2},
                        Rect{INT_MAX, 0, INT_MIN, 3}}) {
    Bitmap b(4, 4, clLime);
    Canvas c(b);
    c.Rectangle(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(PictureOf(b), PictureOf(Bitmap(4, 4, clLime)));
    EXPECT_TRUE(c.TakeChanges().empty());
  }
}

// The 1-pixel line in every octant, from (5, 5): its pixels, the last one left out.
TEST(CanvasTest, OnePixelLineLeavesOutItsLastPixelInEveryOctant) {
  struct Case {
    Point to;
    std::vector<Point> pixels;
  };
  // For to (9, 7): dx 4, dy 2. At x = 6 the exact y is 5.5 and rounds to 6; at x = 7 it is 6; at x
  // = 8 it is 6.5 and rounds to 7. That gives (6,6), (7,6), (8,7).
  const std::vector<Case> cases = {
      {{9, 5}, {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},
      {{1, 5}, {{5, 5}, {4, 5}, {3, 5}, {2, 5}}},
      {{5, 9}, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},
      {{5, 1}, {{5, 5}, {5, 4}, {5, 3}, {5, 2}}},
      {{8, 8}, {{5, 5}, {6, 6}, {7, 7}}},
      {{2, 8}, {{5, 5}, {4, 6}, {3, 7}}},
      {{8, 2}, {{5, 5}, {6, 4}, {7, 3}}},
      {{2, 2}, {{5, 5}, {4, 4}, {3, 3}}},
      // Halfway steps round away from the start.
      {{9, 7}, {{5, 5}, {6, 6}, {7, 6}, {8, 7}}},
      {{9, 3}, {{5, 5}, {6, 4}, {7, 4}, {8, 3}}},
      {{1, 7}, {{5, 5}, {4, 6}, {3, 6}, {2, 7}}},
      {{1, 3}, {{5, 5}, {4, 4}, {3, 4}, {2, 3}}},
      {{7, 9}, {{5, 5}, {6, 6}, {6, 7}, {7, 8}}},
      {{3, 9}, {{5, 5}, {4, 6}, {4, 7}, {3, 8}}},
      {{7, 1}, {{5, 5}, {6, 4}, {6, 3}, {7, 2}}},
      {{3, 1}, {{5, 5}, {4, 4}, {4, 3}, {3, 2}}},
      {{8, 6}, {{5, 5}, {6, 5}, {7, 6}}},
      {{6, 8}, {{5, 5}, {5, 6}, {6, 7}}},
      {{5, 5}, {}},  // zero length
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "to " << k.to.x << "," << k.to.y);
    Bitmap b(11, 11, clWhite);
    Canvas c(b);
    c.MoveTo(5, 5);
    c.LineTo(k.to.x, k.to.y);
    // The pen ends up at the endpoint even though that pixel is not drawn.
    EXPECT_EQ(c.PenPos(), k.to);
    Bitmap expected(11, 11, clWhite);
    for (const Point& p : k.pixels) expected.SetPixel(p.x, p.y, clBlack);
    EXPECT_EQ(PictureOf(b), PictureOf(expected));
  }
}

TEST(CanvasTest, WidePenLineIsCentredWithRoundEnds) {
  // Width 3: centred on row 3; the ends reach one pixel past the endpoints.
  EXPECT_EQ(PictureOf(DrawnLine(10, 7, 3, {2, 3}, {6, 3})), (Picture{
                                                                "..........",
                                                                "..........",
                                                                ".#######..",
                                                                ".#######..",
                                                                ".#######..",
                                                                "..........",
                                                                "..........",
                                                            }));
  // Width 4 covers rows y-2 to y+1, and its ends are rounded.
  const Picture width4{
      "..........", ".######...", "########..", "########..",
      ".######...", "..........", "..........",
  };
  // An even width puts the centre between pixel rows, so width 4 at y = 3 covers rows 1 to 4. At
  // the rounded ends, the outer rows are one pixel shorter than the middle ones.
  EXPECT_EQ(PictureOf(DrawnLine(10, 7, 4, {2, 3}, {6, 3})), width4);
  // A vertical line gives the horizontal picture transposed, so the rounding does not favour one
  // axis.
  EXPECT_EQ(PictureOf(DrawnLine(7, 10, 4, {3, 2}, {3, 6})), Transposed(width4));
  // Drawn backwards it is the same line.
  EXPECT_EQ(PictureOf(DrawnLine(10, 7, 4, {6, 3}, {2, 3})), width4);
  // Diagonally a width 3 line covers |x - y| <= 2: those centres lie within 1.5 of the axis.
  EXPECT_EQ(PictureOf(DrawnLine(9, 9, 3, {2, 2}, {6, 6})), (Picture{
                                                               ".........",
                                                               ".###.....",
                                                               ".####....",
                                                               ".#####...",
                                                               "..#####..",
                                                               "...#####.",
                                                               "....####.",
                                                               ".....###.",
                                                               ".........",
                                                           }));
  // A zero-length wide line is a round dot.
  EXPECT_EQ(PictureOf(DrawnLine(6, 6, 4, {3, 3}, {3, 3})), (Picture{
                                                               "......",
                                                               "..##..",
                                                               ".####.",
                                                               ".####.",
                                                               "..##..",
                                                               "......",
                                                           }));
}

// Every pixel whose centre lies within width / 2 of the segment, worked out per pixel for small
// coordinates (doubled so that the half-pixel centres of even widths are integers).
Bitmap ReferenceWideLine(int width, int height, int penWidth, Point from, Point to) {
  Bitmap b(width, height, clWhite);
  // In doubled units, pixel x has its centre at 2x for odd widths and at 2x + 1 for even widths.
  // The radius is then penWidth, so r2 is penWidth squared.
  const std::int64_t e = penWidth % 2 == 0 ? 1 : 0;
  const std::int64_t ax = 2 * from.x, ay = 2 * from.y, dx = 2 * (to.x - from.x),
                     dy = 2 * (to.y - from.y);
  // The values are 64-bit so the squared products, such as cross * cross against r2 * length2, are
  // computed exactly.
  const std::int64_t length2 = dx * dx + dy * dy, r2 = std::int64_t{penWidth} * penWidth;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // For example, width 3 from (2,3) to (6,3). Pixel (1,3) gives px -2, py 0, along < 0 and 4
      // <= 9, so it is inside. Pixel (0,3) gives 16 > 9, so it is outside. This matches the round
      // end drawn one pixel past x = 2.
      const std::int64_t px = 2 * x + e - ax, py = 2 * y + e - ay;
      const std::int64_t along = px * dx + py * dy;
      bool inside = false;
      // If the projection falls before the start, or the segment is a point, the distance is
      // measured to the start. Past the end it is measured to the end. In between, the squared
      // distance to the line is cross² / length2, compared without dividing.
      if (length2 == 0 || along <= 0) {
        inside = px * px + py * py <= r2;
      } else if (along >= length2) {
        inside = (px - dx) * (px - dx) + (py - dy) * (py - dy) <= r2;
      } else {
        const std::int64_t cross = px * dy - py * dx;
        inside = cross * cross <= r2 * length2;
      }
      if (inside) b.SetPixel(x, y, clBlack);
    }
  }
  return b;
}

TEST(CanvasTest, WidePenLineCoversThePixelsWithinHalfItsWidthOfTheSegment) {
  for (int penWidth = 2; penWidth <= 7; ++penWidth) {
    for (const Point to : {Point{15, 8}, Point{3, 14}, Point{9, 9}, Point{0, 2}, Point{1, 7},
                           Point{14, 1}, Point{8, 0}, Point{7, 7}, Point{-3, 20}}) {
      SCOPED_TRACE(testing::Message() << "width " << penWidth << " to " << to.x << "," << to.y);
      EXPECT_EQ(PictureOf(DrawnLine(16, 15, penWidth, {7, 7}, to)),
                PictureOf(ReferenceWideLine(16, 15, penWidth, {7, 7}, to)));
    }
  }
  // Lines from and to points around the bitmap, clipped.
  std::mt19937 random(5);
  // Coordinates lie from -40 to 49, so most endpoints fall outside the 16 x 15 bitmap and the wide
  // line must be clipped.
  const auto near = [&random] { return static_cast<int>(random() % 90) - 40; };
  for (int i = 0; i < 300; ++i) {
    // The pen width is chosen from 2 to 6.
    const int penWidth = 2 + static_cast<int>(random() % 5);
    const Point from{near(), near()}, to{near(), near()};
    SCOPED_TRACE(testing::Message() << "width " << penWidth << " from " << from.x << "," << from.y
                                    << " to " << to.x << "," << to.y);
    EXPECT_EQ(PictureOf(DrawnLine(16, 15, penWidth, from, to)),
              PictureOf(ReferenceWideLine(16, 15, penWidth, from, to)));
  }
}

// A line between endpoints far outside the bitmap gives, inside it, the pixels of the same line
// between nearby points of it (both lattice points of the line, so the 1-pixel line's rounding
// pattern is the same).
TEST(CanvasTest, FarOutEndpointsDrawTheSameVisiblePixelsAsTheLineClippedNearby) {
  struct Case {
    Point base;
    Point step;
  };
  const std::vector<Case> cases = {
      {{3, 2}, {7, 3}},  {{5, 4}, {3, -7}}, {{0, 0}, {1, 1}},   {{4, 6}, {1, 0}},
      {{8, 1}, {0, -1}}, {{2, 9}, {-5, 2}}, {{6, 6}, {-1, -1}}, {{1, 3}, {2, 1}},
  };
  for (int penWidth : {1, 3, 4}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message()
                   << "width " << penWidth << " step " << k.step.x << "," << k.step.y);
      // Points base + n * step all lie on one line through lattice points. Endpoints at -far and
      // far, or at -30 and 30, therefore describe the same line.
      const auto along = [&k](std::int64_t n) {
        return Point{static_cast<int>(k.base.x + n * k.step.x),
                     static_cast<int>(k.base.y + n * k.step.y)};
      };
      // far keeps the larger coordinate step times far at INT_MAX - 20 at most, so adding the base
      // (under 20) stays in int range. For step (7, 3), far is (INT_MAX - 20) / 7.
      const std::int64_t far =
          (std::int64_t{INT_MAX} - 20) / std::max(std::abs(k.step.x), std::abs(k.step.y));
      EXPECT_EQ(PictureOf(DrawnLine(16, 12, penWidth, along(-far), along(far))),
                PictureOf(DrawnLine(16, 12, penWidth, along(-30), along(30))));
    }
  }
  // The extreme corners of the coordinate range.
  for (int penWidth : {1, 3}) {
    EXPECT_EQ(PictureOf(DrawnLine(8, 6, penWidth, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX})),
              PictureOf(DrawnLine(8, 6, penWidth, {-20, -20}, {20, 20})));
    EXPECT_EQ(PictureOf(DrawnLine(8, 6, penWidth, {INT_MIN, 2}, {INT_MAX, 2})),
              PictureOf(DrawnLine(8, 6, penWidth, {-20, 2}, {20, 2})));
    // Both lines here satisfy x + y = -1, because INT_MAX + INT_MIN is -1.
    EXPECT_EQ(PictureOf(DrawnLine(8, 6, penWidth, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX})),
              PictureOf(DrawnLine(8, 6, penWidth, {20, -21}, {-20, 19})));
  }
}

// The 1-pixel line worked out per column (or row) of the bitmap straight from its definition,
// for endpoints anywhere in the 32-bit range.
Bitmap ReferenceThinLine(int width, int height, Point from, Point to) {
  // 128-bit values hold differences between INT_MIN and INT_MAX, and 2 * t * m can reach about 2
  // to the 65th power.
  __extension__ typedef __int128 Wide;
  Bitmap b(width, height, clWhite);
  const Wide dx = Wide{to.x} - from.x, dy = Wide{to.y} - from.y;
  // A tie in |dx| and |dy| counts as x-major. u is the major axis and v the minor one.
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const Wide du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
  const Wide n = du < 0 ? -du : du, m = dv < 0 ? -dv : dv;
  const Wide u0 = xMajor ? from.x : from.y, v0 = xMajor ? from.y : from.x;
  // Only the bitmap's own columns (or rows) are visited, so the cost does not depend on how long
  // the line is.
  for (int u = 0; u < (xMajor ? width : height); ++u) {
    const Wide t = du < 0 ? u0 - u : u - u0;
    // t < 0 lies before the start; t >= n is the endpoint or beyond, which the 1-pixel line leaves
    // out.
    if (t < 0 || t >= n) continue;
    // k is t * m / n rounded with halves upward, away from the start. For example, from (5,5) to
    // (7,9): y-major, n 4, m 2. At row 6, t is 1 and k = (4 + 4) / 8 = 1, giving pixel (6,6).
    const Wide k = (2 * t * m + n) / (2 * n);
    const Wide v = dv < 0 ? v0 - k : v0 + k;
    // v is checked against the bitmap before the cast, so only in-range values are narrowed to
    // int.
    if (v < 0 || v >= (xMajor ? height : width)) continue;
    if (xMajor) {
      b.SetPixel(u, static_cast<int>(v), clBlack);
    } else {
      b.SetPixel(static_cast<int>(v), u, clBlack);
    }
  }
  return b;
}

TEST(CanvasTest, OnePixelLineWithFarOutEndpointsMatchesItsDefinitionInsideTheBitmap) {
  std::mt19937 random(3);
  // Half the coordinates near the bitmap, the rest at the ends of the range or anywhere in it.
  const auto coordinate = [&random](int size) {
    const unsigned kind = random() % 6;
    if (kind == 3) return INT_MIN + static_cast<int>(random() % 3);
    if (kind == 4) return INT_MAX - static_cast<int>(random() % 3);
    if (kind == 5) return static_cast<int>(random());
    return static_cast<int>(random() % static_cast<unsigned>(size + 10)) - 5;
  };
  for (int i = 0; i < 1000; ++i) {
    const Point from{coordinate(13), coordinate(9)}, to{coordinate(13), coordinate(9)};
    SCOPED_TRACE(testing::Message() << from.x << "," << from.y << " to " << to.x << "," << to.y);
    EXPECT_EQ(PictureOf(DrawnLine(13, 9, 1, from, to)),
              PictureOf(ReferenceThinLine(13, 9, from, to)));
  }
}

TEST(CanvasTest, LineWhollyOutsideDrawsAndRecordsNothing) {
  Bitmap b(8, 8, clWhite);
  Canvas c(b);
  // At the bitmap's columns this line lies about 3.5 rows above row 0, beyond the 1.5 reach of a
  // width 3 pen.
  c.SetPenWidth(3);
  c.MoveTo(INT_MIN, -5);
  c.LineTo(INT_MAX, -2);
  c.SetPenWidth(1);
  // Continuing from (INT_MAX, -2), this vertical line stays at column INT_MAX, far to the right.
  c.LineTo(INT_MAX, INT_MAX);
  EXPECT_EQ(PictureOf(b), PictureOf(Bitmap(8, 8, clWhite)));
  EXPECT_TRUE(c.TakeChanges().empty());
}

TEST(CanvasTest, LongLineIsRecordedAsStripsAlongIt) {
  Bitmap b(300, 200, clWhite);
  Canvas c(b);
  // Each strip here spans 64 columns. In the first, x = 63 gives y 31.5, rounded up to 32, hence
  // bottom 33. In the last, the line stops before x = 200; x = 199 gives y 100, hence bottom 101.
  c.LineTo(200, 100);  // y advances every second column, halves rounding up
  EXPECT_EQ(c.TakeChanges(),
            (std::vector<Rect>{
                {0, 0, 64, 33}, {64, 32, 128, 65}, {128, 64, 192, 97}, {192, 96, 200, 101}}));
  // Taking the changes empties the record.
  EXPECT_TRUE(c.TakeChanges().empty());

  c.SetPenWidth(3);
  c.MoveTo(10, 10);
  // At width 3 the rows are 9 to 11 and the columns 9 to 151, split into strips of 64 columns
  // starting at 9 and 73.
  c.LineTo(150, 10);  // the round ends reach columns 9 and 151
  EXPECT_EQ(c.TakeChanges(),
            (std::vector<Rect>{{9, 9, 73, 12}, {73, 9, 137, 12}, {137, 9, 152, 12}}));
}

TEST(CanvasTest, ChangesAfterAWholeRedrawAreTheWholeBitmapAlone) {
  Bitmap b(300, 200, clWhite);
  const Bitmap source(300, 200, clBlack);
  Canvas c(b);
  c.LineTo(200, 100);
  c.Draw(0, 0, source);
  c.SetPenWidth(4);
  c.LineTo(20, 150);
  // Once a draw has covered the whole bitmap, the changes before and after it collapse into the
  // single rectangle of the bitmap.
  EXPECT_EQ(c.TakeChanges(), (std::vector<Rect>{{0, 0, 300, 200}}));

  // At x = -1 the copy misses column 299, so no draw covered everything and the separate
  // rectangles stay.
  c.Draw(-1, 0, source);  // not the whole bitmap: every change is kept
  c.LineTo(0, 0);
  EXPECT_GT(c.TakeChanges().size(), 1u);
}

TEST(CanvasTest, DrawCopiesUnscaledAndClipped) {
  Bitmap source(3, 2, clBlack);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, MakeColour(x + 1, y + 1, 7));
  }
  for (const Point at : {Point{1, 1}, Point{-1, -1}, Point{-2, 3}, Point{3, -1}, Point{-3, 0},
                         Point{INT_MIN, INT_MIN}, Point{INT_MAX, 0}}) {
    SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
    Bitmap b(4, 4, clLime);
    Canvas c(b);
    c.Draw(at.x, at.y, source);
    Rect changed{};
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // The offsets are taken in 64 bits because, at INT_MIN or INT_MAX, subtracting in int
        // would overflow.
        const Colour expected = source.Contains(static_cast<int>(std::int64_t{x} - at.x),
                                                static_cast<int>(std::int64_t{y} - at.y))
                                    ? source.Pixel(x - at.x, y - at.y)
                                    : clLime;
        EXPECT_EQ(b.Pixel(x, y), expected) << x << "," << y;
        if (expected != clLime) {
          // This grows the bounding box of every pixel that changed from lime; the draw is
          // expected to report exactly that box, or nothing.
          changed = changed.Empty()
                        ? Rect{x, y, x + 1, y + 1}
                        : Rect{std::min(changed.left, x), std::min(changed.top, y),
                               std::max(changed.right, x + 1), std::max(changed.bottom, y + 1)};
        }
      }
    }
    const std::vector<Rect> changes = c.TakeChanges();
    EXPECT_EQ(changes, changed.Empty() ? std::vector<Rect>{} : std::vector<Rect>{changed});
  }
}

TEST(CanvasTest, DrawOfABitmapOntoItselfCopiesTheOriginalPixels) {
  for (const Point at : {Point{1, 1}, Point{-1, -1}, Point{1, -1}, Point{-1, 2}}) {
    Bitmap b(4, 4, clBlack);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) b.SetPixel(x, y, MakeColour(x, y, 9));
    }
    Bitmap expected = b;
    // The expected result comes from drawing a separate copy, so its source cannot change while it
    // is being copied.
    Canvas(expected).Draw(at.x, at.y, Bitmap(b));
    // Source and target overlap here, so every pixel must come from the bitmap as it was before
    // the draw.
    Canvas(b).Draw(at.x, at.y, b);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace gfx
