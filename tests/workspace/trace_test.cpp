// Trace Curve: arming it, the band one click gives on small pictures of the usual troubles
// (dashes, markers, crossings, the plot's frame in the curve's colour or another, the picture's
// edge), and the band as the border points, the scan and Copy take it over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/workspace.h"

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

constexpr gfx::Colour kInk = gfx::clBlack;
constexpr gfx::Colour kRed = gfx::MakeColour(230, 20, 20);
constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr int kReach = 8;
constexpr const char* kNoColours = "Click on pointer frame \n to define colors";
constexpr const char* kNoBackground =
    "For new line color \n new background color \n must be defined";
constexpr const char* kNoLine = "No line pixel near the click";

// The row of a curve's centre at column x.
using CurveRows = std::function<double(int x)>;

// Draws a curve `thickness` rows thick centred on rows(x), in the columns `drawn` accepts.
void DrawCurve(
    gfx::Bitmap& picture, const CurveRows& rows, int thickness, gfx::Colour colour,
    const std::function<bool(int)>& drawn = [](int) { return true; }) {
  for (int x = 0; x < picture.Width(); ++x) {
    if (!drawn(x)) continue;
    // Joined to the previous column, as a drawn line is, so that steep parts have no holes.
    const int here = static_cast<int>(std::lround(rows(x)));
    const int before = x > 0 ? static_cast<int>(std::lround(rows(x - 1))) : here;
    const int from = std::min(here, before) - thickness / 2;
    const int to = std::max(here, before) - thickness / 2 + thickness - 1;
    for (int y = from; y <= to; ++y) picture.SetPixel(x, y, colour);
  }
}

void FillRect(gfx::Bitmap& picture, int left, int top, int right, int bottom, gfx::Colour c) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) picture.SetPixel(x, y, c);
}

// A black stroke from (x0, y0) to (x1, y1), three rows thick in each column, with a grey row
// above and below it as a letter's anti-aliased edge has.
void DrawStroke(gfx::Bitmap& picture, int x0, int y0, int x1, int y1) {
  constexpr gfx::Colour kGrey = gfx::MakeColour(128, 128, 128);
  for (int x = x0; x <= x1; ++x) {
    const int y = y0 + static_cast<int>(std::lround(static_cast<double>(y1 - y0) * (x - x0) /
                                                    std::max(1, x1 - x0)));
    picture.SetPixel(x, y - 2, kGrey);
    FillRect(picture, x, y - 1, x, y + 1, kInk);
    picture.SetPixel(x, y + 2, kGrey);
  }
}

class TraceTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // Loads `picture` shown 1:1, picks black ink on white paper.
  void LoadCalibrated(const gfx::Bitmap& picture, gfx::Colour ink = kInk) {
    port.image1Client = {picture.Width(), picture.Height()};
    Load(picture);
    CalibrateInk(ink);
  }
  void TraceAt(gfx::Point click) {
    ws.TraceCurve1Click();
    ws.TraceCurveAt(click, kReach);
  }
  int Top(int x) const { return ws.State().TopBorder[static_cast<std::size_t>(x)]; }
  int Bottom(int x) const { return ws.State().BottomBorder[static_cast<std::size_t>(x)]; }
  // Whether the band of column x holds every row of the curve there.
  bool Holds(int x, const CurveRows& rows, int thickness) const {
    const int centre = static_cast<int>(std::lround(rows(x)));
    return Top(x) <= centre - thickness / 2 && Bottom(x) > centre - thickness / 2 + thickness - 1;
  }
};

TEST_F(TraceTest, OneClickGivesABandAroundTheCurveOverItsWholeSpan) {
  const CurveRows sine = [](int x) { return 50 + 30 * std::sin(x * 2 * M_PI / 100); };
  const CurveRows rising = [](int x) { return 80 - x * 0.3; };
  const CurveRows falling = [](int x) { return 20 + x * 0.3; };
  const CurveRows gentle = [](int x) { return 40 + x * 0.1; };
  const CurveRows leaving = [](int x) { return 60 - x * 0.5; };
  const CurveRows inFrame = [](int x) { return 80 - (x - 20) * 0.35; };
  // A line into a corner at a marker, and a second line of its colour close above that turns
  // down just after it, through the rows the first one would have kept.
  const CurveRows cornered = [](int x) { return x <= 100 ? 40 : std::min(88, 40 + 3 * (x - 100)); };
  const CurveRows beside = [](int x) { return x <= 102 ? 26 : std::min(74, 26 + 3 * (x - 102)); };

  struct Case {
    const char* name;
    std::function<void(gfx::Bitmap&)> draw;
    CurveRows curve;
    int thickness;
    gfx::Point click;
    int first;  // the traced span
    int last;
    CurveRows other;  // a second curve the band must not follow, or none
    gfx::Colour ink = kInk;
    int threshold = 0;  // the colour test's limit, when not the usual one
  };
  const Case cases[] = {
      {"a sine",
       [&](gfx::Bitmap& p) { DrawCurve(p, sine, 3, kInk); },
       sine,
       3,
       {25, 76},
       0,
       kWidth - 1,
       nullptr},
      {"a dashed line",
       [&](gfx::Bitmap& p) { DrawCurve(p, rising, 2, kInk, [](int x) { return x % 16 < 10; }); },
       rising,
       2,
       {3, 79},
       0,
       kWidth - 1,
       nullptr},
      {"two crossing lines of one colour",
       [&](gfx::Bitmap& p) {
         DrawCurve(p, rising, 3, kInk);
         DrawCurve(p, falling, 3, kInk);
       },
       rising,
       3,
       {20, 74},
       0,
       kWidth - 1,
       falling},
      {"two crossing lines of two colours, the other on top",
       [&](gfx::Bitmap& p) {
         DrawCurve(p, rising, 3, kInk);
         DrawCurve(p, falling, 5, kRed);
       },
       rising,
       3,
       {180, 26},
       0,
       kWidth - 1,
       falling},
      {"a line with filled markers",
       [&](gfx::Bitmap& p) {
         DrawCurve(p, gentle, 2, kInk);
         for (int x = 10; x < kWidth; x += 40) {
           const int y = static_cast<int>(std::lround(gentle(x)));
           FillRect(p, x - 5, y - 5, x + 5, y + 5, kInk);
         }
       },
       gentle,
       2,
       {30, 43},
       0,
       kWidth - 1,
       nullptr},
      {"a curve from the frame's left side to its right side",
       [&](gfx::Bitmap& p) {
         for (int x = 20; x <= 179; ++x) p.SetPixel(x, 10, kInk), p.SetPixel(x, 89, kInk);
         for (int y = 10; y <= 89; ++y) p.SetPixel(20, y, kInk), p.SetPixel(179, y, kInk);
         // Ticks outside the frame and a tick label beside the curve's end.
         for (int y : {30, 50, 70, 80}) FillRect(p, 15, y, 19, y, kInk);
         FillRect(p, 4, 76, 11, 86, kInk);
         DrawCurve(p, inFrame, 2, kInk, [](int x) { return x >= 20 && x <= 179; });
       },
       inFrame,
       2,
       {100, 52},
       21,
       178,
       nullptr},
      {"a red curve between the sides of a black frame, a red label beyond",
       [&](gfx::Bitmap& p) {
         for (int y = 10; y <= 89; ++y) p.SetPixel(20, y, kInk), p.SetPixel(179, y, kInk);
         FillRect(p, 4, 76, 14, 86, kRed);
         FillRect(p, 185, 20, 195, 30, kRed);
         DrawCurve(p, inFrame, 2, kRed, [](int x) { return x >= 21 && x <= 178; });
       },
       inFrame,
       2,
       {100, 52},
       21,
       178,
       nullptr,
       kRed},
      {"a red line through a black label, the grey edges of its letters passing the test",
       [&](gfx::Bitmap& p) {
         DrawCurve(p, rising, 2, kRed);
         // The label's paper hides the line in 15 columns; its letters' strokes lead away.
         FillRect(p, 92, 30, 106, 70, gfx::clWhite);
         DrawStroke(p, 93, 50, 105, 68);
         DrawStroke(p, 93, 44, 105, 32);
       },
       rising,
       2,
       {40, 68},
       0,
       kWidth - 1,
       nullptr,
       kRed,
       // Half the squared distance from the red to the paper: a mid grey passes.
       gfx::SquaredColourDistance(kRed, gfx::clWhite) / 2},
      {"a line turning at a marker, a line of its colour turning close beside",
       [&](gfx::Bitmap& p) {
         DrawCurve(p, cornered, 2, kInk);
         DrawCurve(p, beside, 2, kInk);
         for (int i = -6; i <= 6; ++i) {
           FillRect(p, 100 + i, 40 + i, 100 + i, 41 + i, kInk);
           FillRect(p, 100 + i, 40 - i, 100 + i, 41 - i, kInk);
         }
       },
       cornered,
       2,
       {40, 40},
       0,
       kWidth - 1,
       beside},
      {"a curve leaving the picture at the top",
       [&](gfx::Bitmap& p) { DrawCurve(p, leaving, 3, kInk); },
       leaving,
       3,
       {60, 30},
       0,
       123,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Bitmap picture(kWidth, kHeight, gfx::clWhite);
    c.draw(picture);
    LoadCalibrated(picture, c.ink);
    if (c.threshold != 0)
      ws.EditStateForTests([&](workspace::WorkspaceState& s) { s.Threshold = c.threshold; });
    TraceAt(c.click);
    ASSERT_TRUE(port.messages.empty());
    const workspace::WorkspaceState& s = ws.State();
    EXPECT_EQ(s.TopFirstX, c.first);
    EXPECT_EQ(s.BottomFirstX, c.first);
    EXPECT_EQ(s.TopLastX, c.last);
    EXPECT_EQ(s.BottomLastX, c.last);
    for (int x = c.first; x <= c.last; ++x) {
      // The band follows the curve a few rows wide, and keeps off the other curve away from
      // where they cross.
      if (!(c.curve(x) - c.thickness / 2.0 < 0)) {
        EXPECT_TRUE(Holds(x, c.curve, c.thickness)) << "column " << x;
      }
      EXPECT_LE(Bottom(x) - Top(x), 2 * c.thickness + 12) << "column " << x;
      if (c.other && std::abs(c.other(x) - c.curve(x)) > 12) {
        EXPECT_FALSE(c.other(x) >= Top(x) && c.other(x) < Bottom(x)) << "column " << x;
      }
    }
  }
}

TEST_F(TraceTest, TheBandIsTheOneNewMapAndBorderPointsWouldLeave) {
  gfx::Bitmap picture(kWidth, kHeight, gfx::clWhite);
  // A horizontal line 3 rows thick, rows 40 to 42, in columns 50 to 149.
  FillRect(picture, 50, 40, 149, 42, kInk);
  LoadCalibrated(picture);
  ws.Grid1Click();
  ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 10, 5);
  ws.Scan1Click();  // a curve drawn, the pen lime, to be cleared by the trace
  port.messages.clear();
  TraceAt({100, 46});

  const workspace::WorkspaceState& s = ws.State();
  // A margin of thickness / 2 + 2 = 3 rows on either side; the columns left of the span take
  // the first column's rows.
  for (int x : {0, 49, 50, 100, 149}) {
    EXPECT_EQ(Top(x), 37) << x;
    EXPECT_EQ(Bottom(x), 46) << x;
  }
  EXPECT_EQ(s.TopLastY, 37);
  EXPECT_EQ(s.BottomLastY, 46);
  EXPECT_TRUE(s.MapMode && s.TopDefined && s.BottomDefined);
  EXPECT_FALSE(s.TraceArmed);
  EXPECT_TRUE(port.label6 && port.label7);
  EXPECT_EQ(s.DisplayTools.penWidth, workspace::kBorderPenWidth);
  EXPECT_EQ(s.DisplayTools.penColour, gfx::clGreen);
  const gfx::Bitmap shown = s.DisplayCopy.ToBitmap();
  EXPECT_EQ(shown.Pixel(100, 37), gfx::clGreen);
  EXPECT_EQ(shown.Pixel(100, 46), gfx::clGreen);
  EXPECT_EQ(shown.Pixel(20, 37), gfx::clGreen);  // from the left edge, as a first point draws
  EXPECT_EQ(shown.Pixel(100, 41), kInk);
  EXPECT_EQ(shown.Pixel(170, 41), gfx::clWhite);  // the earlier curve is gone
  EXPECT_EQ(shown.Pixel(170, 37), gfx::clWhite);  // nothing beyond the span

  // A top point to the right continues the top border from the span's last column.
  ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 189, 27);
  EXPECT_EQ(Top(169), 32);
  EXPECT_EQ(Top(149), 37);
  EXPECT_EQ(s.TopFirstX, 50);

  // The scan takes the band as it is: the line's middle row 41 in its columns, nothing beyond.
  ws.Scan1Click();
  ASSERT_TRUE(port.messages.empty());
  EXPECT_FLOAT_EQ(s.Values[50], 1.0f - 41.0f / kHeight);
  EXPECT_FLOAT_EQ(s.Values[149], 1.0f - 41.0f / kHeight);
  EXPECT_EQ(s.Values[20], 0.0f);
  EXPECT_EQ(s.Values[160], 0.0f);

  // Copy writes the traced columns 50 ... 149 that both borders cover: a header and 100 rows.
  ws.Copy1Click();
  ASSERT_TRUE(port.clipboard);
  EXPECT_EQ(std::count(port.clipboard->begin(), port.clipboard->end(), '\n'), 101);
  EXPECT_EQ(port.clipboard->substr(0, port.clipboard->find('\n', port.clipboard->find('\n') + 1)),
            "column\trow\n50\t41.00000262260437");  // the row the float sample gives back
}

TEST_F(TraceTest, ArmingNeedsTheColoursAndEndsWithTheClickOrEsc) {
  gfx::Bitmap picture(kWidth, kHeight, gfx::clWhite);
  FillRect(picture, 50, 40, 149, 42, kInk);
  port.image1Client = {kWidth, kHeight};
  Load(picture);

  // Scan's own messages, and nothing armed.
  ws.TraceCurve1Click();
  EXPECT_FALSE(ws.State().TraceArmed);
  ws.EditStateForTests([](workspace::WorkspaceState& s) {
    s.NoColors = false;
    s.NeedBackground = true;
  });
  ws.TraceCurve1Click();
  EXPECT_FALSE(ws.State().TraceArmed);
  EXPECT_EQ(port.messages, (std::vector<std::string>{kNoColours, kNoBackground}));
  port.messages.clear();

  CalibrateInk(kInk);
  ws.TraceCurve1Click();
  EXPECT_TRUE(ws.State().TraceArmed);
  ws.TraceDisarm();
  EXPECT_FALSE(ws.State().TraceArmed);
  // A tick's Pick and the trace never wait for the same click: arming one disarms the other.
  ws.AxesPickClick(workspace::AxisRow::X1);
  ws.TraceCurve1Click();
  EXPECT_TRUE(ws.State().TraceArmed);
  EXPECT_FALSE(ws.State().Axes.Armed);
  ws.AxesPickClick(workspace::AxisRow::X1);
  EXPECT_FALSE(ws.State().TraceArmed);
  ws.AxesDisarm();
  {
    // Not armed, a trace's click changes nothing.
    const testsupport::WorkspaceSnapshot before(ws);
    ws.TraceCurveAt(gfx::Point{100, 41}, kReach);
    before.ExpectUnchanged();
  }

  // A click farther than the reach from every line pixel, or in the margin beside the picture,
  // says so and changes nothing but the armed flag.
  for (const std::optional<gfx::Point> click :
       {std::optional<gfx::Point>{gfx::Point{100, 51}}, std::optional<gfx::Point>{}}) {
    ws.TraceCurve1Click();
    workspace::WorkspaceState expected = ws.State();
    expected.TraceArmed = false;
    ws.TraceCurveAt(click, kReach);
    EXPECT_EQ(ws.State(), expected);
    EXPECT_EQ(port.messages, std::vector<std::string>{kNoLine});
    port.messages.clear();
  }
  // Within the reach (8 rows below the line's last row) it traces.
  ws.TraceCurve1Click();
  ws.TraceCurveAt(gfx::Point{100, 50}, kReach);
  EXPECT_TRUE(port.messages.empty());
  EXPECT_EQ(ws.State().TopLastX, 149);
}

}  // namespace
