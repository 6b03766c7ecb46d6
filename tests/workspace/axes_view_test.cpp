// The axes seen from the picture view: a tick picked at a picture pixel the window names (the
// path of a zoomed view, beside the pointer frame's), and the "Pointer:" line's text for the
// pixel under the mouse, with and without a valid calibration.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/workspace/loaded_workspace.h"
#include "workspace/pointer_readout.h"

namespace {

using workspace::AxisRow;
using workspace::MouseButton;
using workspace::ShiftState;

class AxesViewTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // A 300 x 200 picture, a line and a background picked, New Map given.
  void SetUp() override {
    port.image1Client = {150, 100};
    Load(gfx::Bitmap(300, 200, gfx::clWhite));
    ws.Image2MouseUp(MouseButton::Left, ShiftState{}, 5, 5);
    ws.Image2MouseUp(MouseButton::Right, ShiftState{}, 6, 6);
    ws.Grid1Click();
  }
  // Picks every row at its pixel on the view and gives it its value.
  void Calibrate(gfx::Point x1, const char* v1, gfx::Point x2, const char* v2, gfx::Point y1,
                 const char* w1, gfx::Point y2, const char* w2) {
    const struct {
      AxisRow row;
      gfx::Point at;
      const char* value;
    } rows[] = {
        {AxisRow::X1, x1, v1}, {AxisRow::X2, x2, v2}, {AxisRow::Y1, y1, w1}, {AxisRow::Y2, y2, w2}};
    for (const auto& r : rows) {
      ws.AxesPickClick(r.row);
      ws.AxesPickOnView(r.at);
      ws.AxesValueChange(r.row, r.value);
    }
    ASSERT_TRUE(workspace::CheckAxes(ws.State().Axes).map.has_value());
  }
};

TEST_F(AxesViewTest, APickOnTheViewTakesThePixelItNamesForTheArmedRowAlone) {
  struct Case {
    AxisRow armed;
    gfx::Point pixel;
    std::optional<gfx::Point> position;  // the row's position afterwards
  };
  const Case cases[] = {
      {AxisRow::X1, {0, 0}, gfx::Point{0, 0}},
      {AxisRow::X2, {299, 199}, gfx::Point{299, 199}},
      {AxisRow::Y1, {17, 143}, gfx::Point{17, 143}},
      {AxisRow::Y2, {250, 3}, gfx::Point{250, 3}},
      // Off the picture (the margin of a view smaller than the window) nothing is picked.
      {AxisRow::X1, {300, 10}, std::nullopt},
      {AxisRow::X2, {10, 200}, std::nullopt},
      {AxisRow::Y1, {-1, 10}, std::nullopt},
      {AxisRow::Y2, {10, -1}, std::nullopt},
  };
  for (const Case& c : cases) {
    ws.EditStateForTests([](workspace::WorkspaceState& s) {
      for (workspace::AxisPoint& point : s.Axes.Points) point.Position.reset();
    });
    ws.AxesPickClick(c.armed);
    workspace::WorkspaceState expected = ws.State();
    expected.Axes.Armed.reset();
    if (c.position) expected.Axes[c.armed].Position = c.position;

    ws.AxesPickOnView(c.pixel);
    // Nothing else: no border point, no colour, the other rows as they were.
    EXPECT_EQ(ws.State(), expected) << c.pixel.x << ", " << c.pixel.y;
    EXPECT_EQ(port.shownAxes, expected.Axes);
  }
}

TEST_F(AxesViewTest, WithoutAnArmedPickAViewPickDoesNothing) {
  const testsupport::WorkspaceSnapshot before(ws);
  const int reports = port.axesChanges;
  ws.AxesPickOnView({10, 10});
  before.ExpectUnchanged();
  EXPECT_EQ(port.axesChanges, reports);
}

TEST_F(AxesViewTest, APickOnTheViewAndOneInTheFrameGiveTheSameCalibration) {
  // The pointer square of 100 pixels at (40, 30): frame pixel (64, 64) shows pixel (90, 80).
  port.trackBar1 = 100;
  PlacePointer(20, 15);
  ws.AxesPickClick(AxisRow::Y1);
  ws.Image2MouseUp(MouseButton::Left, ShiftState{}, 64, 64);
  const workspace::AxesCalibration fromFrame = ws.State().Axes;

  ws.EditStateForTests([](workspace::WorkspaceState& s) { s.Axes = {}; });
  ws.AxesPickClick(AxisRow::Y1);
  ws.AxesPickOnView({90, 80});
  EXPECT_EQ(ws.State().Axes, fromFrame);
  EXPECT_EQ(fromFrame[AxisRow::Y1].Position, (gfx::Point{90, 80}));
}

TEST_F(AxesViewTest, ThePointerLineShowsThePixelAndOnceCalibratedTheValues) {
  EXPECT_EQ(workspace::EmptyPointerReadout(), "Pointer:");
  EXPECT_EQ(ws.PointerReadout({12, 40}), "Pointer: 12, 40");
  // A begun calibration that is not valid yet adds nothing.
  ws.AxesValueChange(AxisRow::X1, "0");
  EXPECT_EQ(ws.PointerReadout({12, 40}), "Pointer: 12, 40");

  // x from 0 at column 20 to 10 at column 220; y from 0 at row 180 to 1 at row 80.
  Calibrate({20, 180}, "0", {220, 180}, "10", {20, 180}, "0", {20, 80}, "1");
  struct Case {
    gfx::Point pixel;
    const char* text;
  };
  const Case cases[] = {
      {{20, 180}, "Pointer: 20, 180   x = 0, y = 0"},
      {{220, 80}, "Pointer: 220, 80   x = 10, y = 1"},
      {{120, 130}, "Pointer: 120, 130   x = 5, y = 0.5"},
      // Between and beyond the ticks.
      {{20 + 200 / 3, 180}, "Pointer: 86, 180   x = 3.3, y = 0"},
      {{0, 197}, "Pointer: 0, 197   x = -1, y = -0.17"},
      {{21, 179}, "Pointer: 21, 179   x = 0.05, y = 0.01"},
      // Beyond the picture (a view enlarged since the load) the map still answers.
      {{420, 380}, "Pointer: 420, 380   x = 20, y = -2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ws.PointerReadout(c.pixel), c.text);

  // A logarithmic y axis from 1 to 1000 over the same rows.
  ws.AxesValueChange(AxisRow::Y2, "1000");
  ws.AxesLogClick(workspace::Axis::Y, true);
  ws.AxesValueChange(AxisRow::Y1, "1");
  EXPECT_EQ(ws.PointerReadout({20, 130}), "Pointer: 20, 130   x = 0, y = 31.6228");
  EXPECT_EQ(ws.PointerReadout({20, 13}), "Pointer: 20, 13   x = 0, y = 102329");
  EXPECT_EQ(ws.PointerReadout({20, 280}), "Pointer: 20, 280   x = 0, y = 0.001");
}

TEST(PointerReadoutNumberTest, SixSignificantDigitsInTheirShortestForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1.0 / 3, "0.333333"},
      {2.5, "2.5"},
      {123456.7, "123457"},
      {1234567, "1.23457e+06"},
      {0.0001234, "0.0001234"},
      {1.5e-5, "1.5e-05"},
      {-1e300, "-1e+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(workspace::ReadoutNumber(c.value), c.text) << c.value;
}

}  // namespace
