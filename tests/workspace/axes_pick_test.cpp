// Picking the axes' points in the pointer frame: the pixel a frame pixel stands for, at frame
// sizes above and below the frame's side; what disarms a Pick; and what a load keeps.
#include <gtest/gtest.h>

#include <optional>

#include "tests/workspace/loaded_workspace.h"

namespace {

using workspace::Axis;
using workspace::AxisRow;
using workspace::MouseButton;
using workspace::ShiftState;

class AxesPickTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // A 400 x 400 picture shown 1:1, the pointer square at `corner` with side `frameSize`.
  void LoadWithFrame(int frameSize, gfx::Point corner) {
    port.image1Client = {400, 400};
    port.trackBar1 = frameSize / 2;  // FrameSize = trackBar1 * 400 / 200
    Load(gfx::Bitmap(400, 400, gfx::clWhite));
    PlacePointer(corner.x, corner.y);
    ASSERT_EQ(ws.FrameSize(), frameSize);
  }
  void FrameRelease(MouseButton button, int X, int Y) {
    ws.Image2MouseUp(button, ShiftState{}, X, Y);
  }
  std::optional<gfx::Point> PickAt(AxisRow row, int X, int Y) {
    ws.AxesPickClick(row);
    EXPECT_EQ(ws.State().Axes.Armed, row);
    FrameRelease(MouseButton::Left, X, Y);
    EXPECT_FALSE(ws.State().Axes.Armed.has_value());
    return ws.State().Axes[row].Position;
  }
};

TEST_F(AxesPickTest, PicksTheFirstPictureAnotherFramePixelsBlockStartsAt) {
  struct Case {
    int frameSize;
    int X, Y;
    gfx::Point picked;  // relative to the pointer square's corner
  };
  // Below 128 every picture pixel is a block of frame pixels; above, frame pixels skip some.
  const Case cases[] = {
      {64, 0, 0, {0, 0}},       {64, 1, 1, {0, 0}},  {64, 2, 3, {1, 1}},
      {64, 127, 126, {63, 63}}, {100, 1, 2, {0, 1}}, {100, 127, 64, {99, 50}},
      {128, 5, 127, {5, 127}},  {200, 1, 2, {1, 3}}, {200, 127, 64, {198, 100}},
      {256, 3, 127, {6, 254}},  {2, 63, 64, {0, 1}},
  };
  for (const Case& c : cases) {
    LoadWithFrame(c.frameSize, {40, 30});
    EXPECT_EQ(PickAt(AxisRow::Y1, c.X, c.Y), (gfx::Point{40 + c.picked.x, 30 + c.picked.y}))
        << "FrameSize " << c.frameSize << " at " << c.X << ", " << c.Y;
  }
}

TEST_F(AxesPickTest, APickLeavesTheColoursAndTheFrameAlone) {
  LoadWithFrame(64, {10, 10});
  FrameRelease(MouseButton::Left, 5, 5);  // a line pick
  FrameRelease(MouseButton::Right, 6, 6);
  workspace::WorkspaceState expected = ws.State();
  const auto swatches = port.swatches;

  EXPECT_EQ(PickAt(AxisRow::X1, 20, 30), (gfx::Point{20, 25}));
  expected.Axes[AxisRow::X1].Position = gfx::Point{20, 25};
  EXPECT_EQ(ws.State(), expected);  // nothing else changed
  EXPECT_EQ(port.swatches, swatches);
  EXPECT_EQ(port.shownAxes, ws.State().Axes);

  // Unarmed, the left release is a line pick again.
  FrameRelease(MouseButton::Left, 5, 5);
  EXPECT_TRUE(ws.State().NeedBackground);
}

TEST_F(AxesPickTest, ReleasesThatShowNoPicturePixelDisarmWithoutPicking) {
  struct Case {
    const char* name;
    int frameSize;
    gfx::Point corner;
    int X, Y;
  };
  const Case cases[] = {
      {"left of the frame", 64, {10, 10}, -1, 5},
      {"below the frame", 64, {10, 10}, 5, 128},
      {"right of the frame", 256, {0, 0}, 128, 0},
      {"frame pixel beyond the picture's right edge", 64, {380, 10}, 40, 0},
      {"frame pixel below the picture", 200, {10, 300}, 0, 70},
      {"square left of the picture", 64, {-1000, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    LoadWithFrame(c.frameSize, c.corner);
    EXPECT_EQ(PickAt(AxisRow::X2, c.X, c.Y), std::nullopt) << c.name;
  }
  // A pointer square of side 0 shows no picture pixel at all.
  LoadWithFrame(64, {10, 10});
  port.trackBar1 = 0;
  EXPECT_EQ(PickAt(AxisRow::X2, 0, 0), std::nullopt);
  EXPECT_EQ(ws.State().LineR, 0);  // and no line pick either
  EXPECT_TRUE(ws.State().NoColors);
}

TEST_F(AxesPickTest, ArmingFollowsTheLastPickButtonAndOtherActionsDisarm) {
  LoadWithFrame(128, {0, 0});
  ws.AxesPickClick(AxisRow::X1);
  ws.AxesPickClick(AxisRow::Y2);  // another row's Pick moves the arming
  EXPECT_EQ(ws.State().Axes.Armed, AxisRow::Y2);
  EXPECT_EQ(port.shownAxes.Armed, AxisRow::Y2);
  ws.AxesPickClick(AxisRow::Y2);  // the armed row's own Pick disarms it
  EXPECT_FALSE(ws.State().Axes.Armed.has_value());

  // Right releases (a background pick, a pointer placement) keep the arming.
  ws.AxesPickClick(AxisRow::X2);
  FrameRelease(MouseButton::Right, 3, 3);
  PlacePointer(100, 100);
  EXPECT_EQ(ws.State().Axes.Armed, AxisRow::X2);
  FrameRelease(MouseButton::Left, 3, 4);
  EXPECT_EQ(ws.State().Axes[AxisRow::X2].Position, (gfx::Point{103, 104}));

  ws.AxesPickClick(AxisRow::X1);
  ws.AxesDisarm();  // Esc, or the Axes window closed
  EXPECT_FALSE(ws.State().Axes.Armed.has_value());
  EXPECT_EQ(port.shownAxes, ws.State().Axes);

  // A left release over the picture view ends the Pick; the press still maps as before.
  ws.AxesPickClick(AxisRow::X1);
  ws.Grid1Click();
  ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 7, 8);
  ws.Image1MouseUp(MouseButton::Left, ShiftState{}, 7, 8);
  EXPECT_FALSE(ws.State().Axes.Armed.has_value());
  EXPECT_TRUE(ws.State().TopDefined);
  EXPECT_FALSE(ws.State().Axes[AxisRow::X1].Position.has_value());
}

TEST_F(AxesPickTest, ALoadClearsThePositionsAndKeepsTheValuesAndFlags) {
  LoadWithFrame(128, {0, 0});
  for (const AxisRow row : workspace::kAxisRows) {
    PickAt(row, 10 + static_cast<int>(row), 20);
    ws.AxesValueChange(row, std::to_string(static_cast<int>(row) * 10));
  }
  ws.AxesLogClick(Axis::Y, true);
  ws.AxesPickClick(AxisRow::X1);
  workspace::AxesCalibration kept = ws.State().Axes;

  port.openAnswers.push_back(std::nullopt);  // a cancelled load changes nothing
  ws.N2Click();
  EXPECT_EQ(ws.State().Axes, kept);

  Load(gfx::Bitmap(30, 30, gfx::clWhite));
  for (workspace::AxisPoint& point : kept.Points) point.Position.reset();
  kept.Armed.reset();
  EXPECT_EQ(ws.State().Axes, kept);
  EXPECT_EQ(port.shownAxes, kept);
  EXPECT_TRUE(ws.State().Axes.LogY);
  EXPECT_EQ(ws.State().Axes[AxisRow::Y2].Value, "30");
}

TEST_F(AxesPickTest, EditsReportOnlyChanges) {
  ws.AxesValueChange(AxisRow::X1, "2,5");
  ws.AxesLogClick(Axis::X, true);
  const int reports = port.axesChanges;
  ws.AxesValueChange(AxisRow::X1, "2,5");
  ws.AxesLogClick(Axis::X, true);
  ws.AxesDisarm();
  EXPECT_EQ(port.axesChanges, reports);
  EXPECT_EQ(port.shownAxes.Points[0].Value, "2,5");
  EXPECT_TRUE(port.shownAxes.LogX);
}

}  // namespace
