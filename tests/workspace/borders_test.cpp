// New Map and border points: interpolation of the border rows, which border a press feeds, when
// a press does nothing, and the lines drawn on the display copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/workspace.h"

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

constexpr ShiftState kPlain{};
constexpr ShiftState kShift{true, false, false};

class BordersTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // Loads a white picture shown 1:1, so view points are picture points.
  void LoadWhite(int width, int height) {
    port.image1Client = {width, height};
    Load(gfx::Bitmap(width, height, gfx::clWhite));
  }
  void NewMap(int width, int height) {
    LoadWhite(width, height);
    ws.Grid1Click();
  }
  void Top(int X, int Y) { ws.Image1MouseDown(MouseButton::Left, kPlain, X, Y); }
  void Bottom(int X, int Y) { ws.Image1MouseDown(MouseButton::Left, kShift, X, Y); }
};

struct Row {
  int column;
  int row;
};

TEST_F(BordersTest, TopPointsInterpolateWithTheProductFirstAndTruncationTowardZero) {
  struct Case {
    std::vector<gfx::Point> points;
    std::vector<Row> rows;
    gfx::Point last;
  };
  const Case cases[] = {
      {{{100, 50}, {300, 150}}, {{0, 50}, {99, 50}, {100, 50}, {200, 100}, {299, 149}}, {300, 150}},
      // (1 * -10) / 3 = -3 and (2 * -10) / 3 = -6.
      {{{10, 100}, {13, 90}}, {{0, 100}, {9, 100}, {10, 100}, {11, 97}, {12, 94}}, {13, 90}},
      // A point at or left of the last column fills nothing but becomes the last point.
      {{{100, 50}, {300, 150}, {200, 10}, {250, 60}},
       {{199, 99}, {200, 10}, {225, 35}, {249, 59}, {250, 125}, {299, 149}},
       {250, 60}},
      // A point at column 0 leaves the border without a point, so the next one starts afresh.
      {{{0, 40}, {50, 80}}, {{0, 80}, {49, 80}}, {50, 80}},
  };
  for (const Case& c : cases) {
    NewMap(400, 200);
    for (const gfx::Point& p : c.points) Top(p.x, p.y);
    for (const Row& r : c.rows)
      EXPECT_EQ(ws.State().TopBorder[static_cast<std::size_t>(r.column)], r.row)
          << "column " << r.column;
    EXPECT_EQ(ws.State().TopLastX, c.last.x);
    EXPECT_EQ(ws.State().TopLastY, c.last.y);
  }
}

TEST_F(BordersTest, ProductsBeyondThirtyTwoBitsAreExact) {
  // Rows are values: on a one-row picture shown 1:1 a view row far below it is stored as it is.
  LoadWhite(70000, 1);
  ws.Grid1Click();
  Top(1, 0);
  Top(69999, 40000);
  // 69997 * 40000 overflows 32 bits; the exact quotient is 39999.43.
  EXPECT_EQ(ws.State().TopBorder[69998], 39999);
  EXPECT_EQ(ws.State().TopBorder[35000], 35000LL * 40000 / 69998);
}

TEST_F(BordersTest, ShiftChoosesTheBottomBorderWhateverCtrlAndAltSay) {
  struct Case {
    ShiftState shift;
    bool bottom;
  };
  const Case cases[] = {
      {{false, false, false}, false}, {{false, true, false}, false}, {{false, false, true}, false},
      {{false, true, true}, false},   {{true, false, false}, true},  {{true, true, false}, true},
      {{true, false, true}, true},    {{true, true, true}, true},
  };
  for (const Case& c : cases) {
    NewMap(50, 40);
    ws.Image1MouseDown(MouseButton::Left, c.shift, 20, 30);
    EXPECT_EQ(ws.State().BottomDefined, c.bottom);
    EXPECT_EQ(ws.State().TopDefined, !c.bottom);
    EXPECT_EQ(port.label7, c.bottom);
    EXPECT_EQ(port.label6, !c.bottom);
    EXPECT_EQ(c.bottom ? ws.State().BottomLastX : ws.State().TopLastX, 20);
    EXPECT_EQ(c.bottom ? ws.State().TopLastX : ws.State().BottomLastX, 0);
    EXPECT_EQ((c.bottom ? ws.State().BottomBorder : ws.State().TopBorder)[19], 30);
  }
}

TEST_F(BordersTest, NewMapStartsBothBordersAfreshAndHidesTheirLabels) {
  NewMap(400, 200);
  Top(100, 50);
  Bottom(100, 150);
  Top(300, 150);
  ws.Grid1Click();
  EXPECT_TRUE(ws.State().MapMode);
  EXPECT_FALSE(ws.State().TopDefined);
  EXPECT_FALSE(ws.State().BottomDefined);
  EXPECT_FALSE(port.label6);
  EXPECT_FALSE(port.label7);
  EXPECT_EQ(ws.State().TopLastX, 0);
  EXPECT_EQ(ws.State().BottomLastX, 0);
  // The arrays and the last rows are not cleared.
  EXPECT_EQ(ws.State().TopBorder[200], 100);
  EXPECT_EQ(ws.State().TopLastY, 150);
  EXPECT_EQ(ws.State().BottomLastY, 150);
  // The lines are gone and the pen is green, 3 pixels wide.
  EXPECT_TRUE(testsupport::SamePixels(ws.State().DisplayCopy, ws.State().SrcBitmap));
  EXPECT_EQ(ws.DisplayCanvas().PenColour(), gfx::clGreen);
  EXPECT_EQ(ws.DisplayCanvas().PenWidth(), 3);

  Top(200, 20);
  EXPECT_TRUE(port.label6);
  EXPECT_EQ(ws.State().TopBorder[0], 20);
  EXPECT_EQ(ws.State().TopBorder[199], 20);
  EXPECT_EQ(ws.State().TopBorder[200], 100);
}

TEST_F(BordersTest, PressesDoNothingWithoutMapModeOrWithOtherButtons) {
  const auto press = [this](MouseButton button, ShiftState shift) {
    ws.Image1MouseDown(button, shift, 30, 20);
  };
  const auto untouched = [this](const char* when) {
    EXPECT_FALSE(ws.State().TopDefined) << when;
    EXPECT_FALSE(ws.State().BottomDefined) << when;
    EXPECT_EQ(ws.State().TopLastX, 0) << when;
    EXPECT_EQ(ws.State().BottomLastX, 0) << when;
    EXPECT_FALSE(port.label6 || port.label7) << when;
    EXPECT_TRUE(testsupport::SamePixels(ws.State().DisplayCopy, ws.State().SrcBitmap)) << when;
  };

  LoadWhite(50, 40);
  press(MouseButton::Left, kPlain);
  press(MouseButton::Left, kShift);
  untouched("before New Map");

  ws.Grid1Click();
  for (const MouseButton button : {MouseButton::Right, MouseButton::Middle})
    for (const ShiftState shift : {kPlain, kShift, ShiftState{true, true, true}})
      press(button, shift);
  untouched("right and middle presses");

  Top(10, 10);
  Bottom(10, 30);
  LoadWhite(50, 40);
  ws.EditStateForTests(
      [](workspace::WorkspaceState& s) { s.TopDefined = s.BottomDefined = false; });
  port.label6 = port.label7 = false;
  press(MouseButton::Left, kPlain);
  press(MouseButton::Left, kShift);
  untouched("after a load without New Map");
}

TEST_F(BordersTest, PressesOnAViewThatHadNoSizeAtTheLoadDoNothing) {
  port.image1Client = {0, 0};
  Load(gfx::Bitmap(50, 40, gfx::clWhite));
  ws.Grid1Click();
  ws.Image1MouseDown(MouseButton::Left, kPlain, 10, 10);
  EXPECT_FALSE(ws.State().TopDefined);
  EXPECT_EQ(ws.State().TopLastX, 0);
}

TEST_F(BordersTest, NewMapWithoutAPictureDoesNothing) {
  port.label6 = port.label7 = true;
  ws.Grid1Click();
  EXPECT_FALSE(ws.State().MapMode);
  EXPECT_TRUE(port.label6 && port.label7);
  ws.Image1MouseDown(MouseButton::Left, kPlain, 10, 10);
  EXPECT_FALSE(ws.State().TopDefined);
  EXPECT_TRUE(ws.State().TopBorder.empty());
}

TEST_F(BordersTest, PointsBeyondThePictureFillOnlyItsColumns) {
  // The view has grown since the load: view points map 1:1 but may lie beyond the picture.
  NewMap(100, 50);
  Top(20, 10);
  Top(180, 50);
  EXPECT_EQ(ws.State().TopBorder[20], 10);
  EXPECT_EQ(ws.State().TopBorder[99], 10 + 79 * 40 / 160);
  EXPECT_EQ(ws.State().TopLastX, 180);
  EXPECT_EQ(ws.State().TopLastY, 50);
  // The line toward the full point is drawn as far as the picture reaches.
  EXPECT_EQ(ws.State().DisplayCopy.Pixel(99, 10 + 79 * 40 / 160), gfx::clGreen);

  // A first point beyond the right edge and below the bottom fills every column with its row.
  Bottom(150, 80);
  EXPECT_EQ(ws.State().BottomBorder[0], 80);
  EXPECT_EQ(ws.State().BottomBorder[99], 80);
  EXPECT_EQ(ws.State().BottomLastX, 150);

  // A negative column (no view gives one; the port might) writes nothing left of column 0.
  ws.Grid1Click();
  Top(-30, 10);
  EXPECT_EQ(ws.State().TopLastX, -30);
  Top(40, 20);
  EXPECT_EQ(ws.State().TopBorder[0], 10 + 30 * 10 / 70);
  EXPECT_EQ(ws.State().TopBorder[39], 10 + 69 * 10 / 70);
}

TEST_F(BordersTest, LinesAreDrawnOnTheDisplayCopyAndReportedAsStrips) {
  NewMap(400, 200);
  port.pictureViewChanges.clear();
  Top(100, 50);
  Top(300, 150);
  Bottom(300, 190);  // starts the bottom border: a run along row 190
  const gfx::CopyOnWriteBitmap& shown = ws.State().DisplayCopy;
  for (const gfx::Point p : {gfx::Point{0, 50}, gfx::Point{50, 50}, gfx::Point{200, 100},
                             gfx::Point{299, 150}, gfx::Point{150, 190}})
    EXPECT_EQ(shown.Pixel(p.x, p.y), gfx::clGreen) << p.x << ", " << p.y;
  EXPECT_EQ(shown.Pixel(200, 50), gfx::clWhite);
  EXPECT_EQ(shown.Pixel(150, 120), gfx::clWhite);
  EXPECT_EQ(ws.State().SrcBitmap.Pixel(50, 50), gfx::clWhite);

  // Every changed pixel lies in a reported rectangle, and the diagonal was reported as strips,
  // far less than its bounding box.
  std::int64_t area = 0;
  for (const gfx::Rect& r : port.pictureViewChanges) area += std::int64_t{r.Width()} * r.Height();
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) {
      if (shown.Pixel(x, y) == gfx::clWhite) continue;
      bool reported = false;
      for (const gfx::Rect& r : port.pictureViewChanges)
        reported = reported || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      ASSERT_TRUE(reported) << "pixel " << x << ", " << y << " changed unreported";
    }
  EXPECT_LT(area, 200 * 100 / 2);
}

}  // namespace
