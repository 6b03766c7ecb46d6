// Scan: the precondition messages and their order, the busy cursor, the sample values with their
// single-precision rounding, the rows the curve is drawn at, and what is sampled where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "scan/Scangr.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/workspace.h"

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

constexpr gfx::Colour kInk = gfx::MakeColour(20, 40, 200);

class ScanTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // Loads `picture` shown 1:1, so view points are picture points.
  void LoadShown(const gfx::Bitmap& picture) {
    port.image1Client = picture.Dimensions();
    Load(picture);
  }
  // New Map and a band from row `top` down to just above row `bottom` over every column.
  void MapBand(int top, int bottom) {
    ws.Grid1Click();
    ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 1, top);
    ws.Image1MouseDown(MouseButton::Left, ShiftState{true, false, false}, 1, bottom);
  }
  // A white picture with kInk at the given (column, row) pixels.
  static gfx::Bitmap Inked(int width, int height, const std::vector<gfx::Point>& ink) {
    gfx::Bitmap picture(width, height, gfx::clWhite);
    for (const gfx::Point& p : ink) picture.SetPixel(p.x, p.y, kInk);
    return picture;
  }
};

TEST_F(ScanTest, PreconditionsAreCheckedInOrderWithTheBusyCursorAroundTheMessage) {
  const std::string notMapped = "Area not mapped yet";
  const std::string noColours = "Click on pointer frame \n to define colors";
  const std::string noBackground = "For new line color \n new background color \n must be defined";
  struct Case {
    bool top, bottom, noColors, needBackground;
    std::string message;
  };
  const Case cases[] = {
      {false, false, true, false, notMapped}, {true, false, false, false, notMapped},
      {false, true, false, true, notMapped},  {true, true, true, false, noColours},
      {true, true, true, true, noColours},    {true, true, false, true, noBackground},
  };
  for (const Case& c : cases) {
    LoadShown(Inked(3, 10, {{1, 5}}));
    ws.Grid1Click();
    ws.EditStateForTests([&](workspace::WorkspaceState& s) {
      s.TopDefined = c.top;
      s.BottomDefined = c.bottom;
      s.NoColors = c.noColors;
      s.NeedBackground = c.needBackground;
      s.Values[1] = 0.5f;
    });
    port.messages.clear();
    port.busyCursorCalls.clear();
    port.pictureViewChanges.clear();
    ws.Scan1Click();
    EXPECT_EQ(port.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(port.busyCursorCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(ws.State().Values[1], 0.5f);
    EXPECT_TRUE(port.pictureViewChanges.empty());
    EXPECT_FALSE(port.label3);
  }
}

TEST_F(ScanTest, ValuesAreSinglePrecisionMeansAndTheCurveRowIsTruncated) {
  struct Case {
    std::vector<int> inkRows;  // in column 1 of a picture 100 rows high
    float value;
    int curveRow;
  };
  const Case cases[] = {
      {{75}, 0.25f, 75},
      {{70}, 0.3f, 69},  // 100 * (1 - 0.30000001) = 69.9999988
      {{20}, 0.8f, 19},
      {{90}, 0.1f, 89},
      {{10, 30}, 0.79999995f, 20},  // not 0.8f: the float sum rounds to even
      {{40, 41, 42}, 0.59f, 41},    // a thick line yields its middle
      {{0}, 1.0f, 0},
      {{}, 0.0f, 100},  // no line pixel: one row below the picture
  };
  for (const Case& c : cases) {
    std::vector<gfx::Point> ink;
    for (const int row : c.inkRows) ink.push_back({1, row});
    ink.push_back({0, 50});  // column 0 is never sampled
    LoadShown(Inked(2, 100, ink));
    MapBand(0, 100);
    CalibrateInk(kInk);
    port.busyCursorCalls.clear();
    ws.Scan1Click();
    EXPECT_EQ(ws.State().Values[0], 0.0f);
    EXPECT_EQ(ws.State().Values[1], c.value)
        << "first ink row " << (c.inkRows.empty() ? -1 : c.inkRows[0]);
    EXPECT_EQ(ws.DisplayCanvas().PenPos(), (gfx::Point{1, c.curveRow}));
    EXPECT_EQ(port.busyCursorCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(port.label3);
  }
}

TEST_F(ScanTest, TheCurveIsDrawnInLimeOverTheCleanedPicture) {
  std::vector<gfx::Point> ink;
  for (int x = 0; x < 60; ++x) ink.push_back({x, 30});
  LoadShown(Inked(60, 40, ink));
  MapBand(10, 35);
  ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 40, 20);
  const auto greenPixels = [this] {
    int n = 0;
    for (int y = 0; y < ws.State().DisplayCopy.Height(); ++y)
      for (int x = 0; x < ws.State().DisplayCopy.Width(); ++x)
        n += ws.State().DisplayCopy.Pixel(x, y) == gfx::clGreen;
    return n;
  };
  ASSERT_GT(greenPixels(), 0);
  CalibrateInk(kInk);
  ws.EditStateForTests([](workspace::WorkspaceState& s) { s.Values[0] = 0.0f; });
  port.pictureViewChanges.clear();
  const gfx::Bitmap before = ws.State().DisplayCopy.ToBitmap();
  ws.Scan1Click();

  EXPECT_EQ(ws.State().Values[30], 0.25f);
  EXPECT_EQ(ws.DisplayCanvas().PenColour(), gfx::clLime);
  EXPECT_EQ(ws.DisplayCanvas().PenWidth(), 4);
  const gfx::CopyOnWriteBitmap& shown = ws.State().DisplayCopy;
  for (int x = 5; x < 59; ++x) EXPECT_EQ(shown.Pixel(x, 30), gfx::clLime) << "column " << x;
  // The start of the curve: a line from the top-left corner to the first sample.
  EXPECT_EQ(shown.Pixel(0, 0), gfx::clLime);
  EXPECT_EQ(greenPixels(), 0);  // the border lines are gone
  EXPECT_EQ(shown.Pixel(30, 5), gfx::clWhite);
  EXPECT_EQ(ws.State().SrcBitmap.Pixel(30, 30), kInk);
  // The redraw (the border lines removed) and the curve reach the view together, as rectangles
  // that cover every changed pixel.
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) {
      if (shown.Pixel(x, y) == before.Pixel(x, y)) continue;
      bool reported = false;
      for (const gfx::Rect& r : port.pictureViewChanges)
        reported = reported || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      ASSERT_TRUE(reported) << "pixel " << x << ", " << y << " changed unreported";
    }
  }

  // Erase redraws the view from the picture, removing the curve; the samples stay.
  port.trackBar1 = 0;
  ws.Erase1Click();
  EXPECT_TRUE(testsupport::SamePixels(ws.State().DisplayCopy, ws.State().SrcBitmap));
  EXPECT_EQ(ws.State().Values[30], 0.25f);
}

TEST_F(ScanTest, OnePixelWidePictureDrawsNoCurveButIsReadyToSave) {
  LoadShown(Inked(1, 20, {{0, 5}}));
  MapBand(0, 20);
  CalibrateInk(kInk);
  ws.EditStateForTests([](workspace::WorkspaceState& s) { s.Values[1] = 0.5f; });
  ws.Scan1Click();
  EXPECT_EQ(ws.State().Values[0], 0.0f);
  EXPECT_EQ(ws.State().Values[1], 0.5f);
  EXPECT_TRUE(testsupport::SamePixels(ws.State().DisplayCopy, ws.State().SrcBitmap));
  EXPECT_EQ(ws.DisplayCanvas().PenPos(), (gfx::Point{0, 0}));
  EXPECT_TRUE(port.label3);
}

TEST_F(ScanTest, AThousandColumnsAreSampledEveryOtherColumn) {
  // Every column has its ink at its own row, so a wrongly chosen column shows in its value.
  const auto inkRow = [](int x) { return (x * 7) % 600; };
  std::vector<gfx::Point> ink;
  for (int x = 0; x < 1000; ++x) ink.push_back({x, inkRow(x)});
  LoadShown(Inked(1000, 600, ink));
  ASSERT_EQ(ws.State().StepX, 2);
  ASSERT_EQ(ws.State().SampleCount, 500);
  MapBand(0, 600);
  CalibrateInk(kInk);
  ws.EditStateForTests([](workspace::WorkspaceState& s) { s.Values[500] = 0.5f; });
  ws.Scan1Click();
  EXPECT_EQ(ws.State().Values[0], 0.0f);
  for (int i = 1; i < 500; ++i)
    ASSERT_EQ(ws.State().Values[static_cast<std::size_t>(i)],
              static_cast<float>(1.0L - static_cast<long double>(inkRow(2 * i)) / 600))
        << "sample " << i;
  EXPECT_EQ(ws.State().Values[500], 0.5f);
  EXPECT_EQ(ws.DisplayCanvas().PenPos().x, 998);
}

TEST_F(ScanTest, AScanRightAfterALoadUsesTheLastRowsOfThePreviousMap) {
  LoadShown(Inked(30, 100, {}));
  MapBand(20, 60);
  ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 10, 25);  // the top's last row is now 25
  CalibrateInk(kInk);
  LoadShown(Inked(4, 100, {{1, 22}, {1, 30}, {2, 59}, {3, 60}}));
  ws.Scan1Click();
  EXPECT_EQ(ws.State().TopBorder, (std::vector<int>{25, 25, 25, 25}));
  EXPECT_EQ(ws.State().BottomBorder, (std::vector<int>{60, 60, 60, 60}));
  EXPECT_EQ(ws.State().Values[1], 0.7f);
  EXPECT_EQ(ws.State().Values[2], static_cast<float>(1.0L - 59.0L / 100));
  EXPECT_EQ(ws.State().Values[3], 0.0f);
}

TEST_F(ScanTest, AnEmptyBandGivesZero) {
  std::vector<gfx::Point> ink;
  for (int y = 0; y < 50; ++y) ink.push_back({1, y});
  for (const int top : {30, 31}) {
    LoadShown(Inked(2, 50, ink));
    MapBand(top, 30);  // the bottom border at or above the top border
    CalibrateInk(kInk);
    ws.EditStateForTests([](workspace::WorkspaceState& s) { s.Values[1] = 0.5f; });
    ws.Scan1Click();
    EXPECT_EQ(ws.State().Values[1], 0.0f) << "top " << top;
  }
}

TEST_F(ScanTest, BandRowsOutsideThePictureReadAsWhite) {
  // A black picture, a white line colour, and a band from 2 rows above to 2 rows below it: only
  // the four rows outside the picture count.
  LoadShown(gfx::Bitmap(2, 10, gfx::clBlack));
  MapBand(-2, 12);
  CalibrateInk(kInk);
  ws.EditStateForTests([](workspace::WorkspaceState& s) { s.LineR = s.LineG = s.LineB = 255; });
  ws.Scan1Click();
  scan::Sectr expected;
  for (const int y : {-2, -1, 10, 11})
    expected.Accumulate(static_cast<float>(1.0L - static_cast<long double>(y) / 10));
  EXPECT_EQ(ws.State().Values[1], static_cast<float>(expected.Mean()));
}

TEST_F(ScanTest, EachSampleIsItsColumnsOwnSamplingAndAccumHoldsTheLastColumn) {
  // Ink in many rows of every column and a band that rises, falls and leaves the picture, so
  // that the columns' bands start and end at many different rows.
  std::vector<gfx::Point> ink;
  for (int x = 0; x < 90; ++x)
    for (int y = 0; y < 70; ++y)
      if ((x * 13 + y * 7) % 5 < 2) ink.push_back({x, y});
  LoadShown(Inked(90, 70, ink));
  ws.Grid1Click();
  for (const gfx::Point p : {gfx::Point{0, 30}, {20, -5}, {45, 40}, {70, 10}})
    ws.Image1MouseDown(MouseButton::Left, ShiftState{}, p.x, p.y);
  for (const gfx::Point p : {gfx::Point{0, 35}, {30, 60}, {50, 80}, {80, 45}})
    ws.Image1MouseDown(MouseButton::Left, ShiftState{true, false, false}, p.x, p.y);
  CalibrateInk(kInk);
  ws.Scan1Click();
  const workspace::WorkspaceState after = ws.State();
  ASSERT_EQ(after.SampleCount, 90);
  for (int i = 1; i < after.SampleCount; ++i)
    ASSERT_EQ(after.Values[static_cast<std::size_t>(i)],
              static_cast<float>(ws.SampleColumn(i * after.StepX)))
        << "sample " << i;
  EXPECT_EQ(ws.State().Accum, after.Accum);
}

}  // namespace
