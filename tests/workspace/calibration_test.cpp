// Colour calibration: line and background picks in the pointer frame, the Threshold they
// derive, the swatches they set and the NoColors / NeedBackground state machine.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/workspace/loaded_workspace.h"

namespace {

using testsupport::LoadedWorkspaceTest;
using testsupport::WorkspaceSnapshot;
using workspace::MouseButton;
using workspace::Swatch;

// Cells of a 4 x 4 palette picture shown whole in the frame, each as a 32 x 32 block.
struct Cell {
  // Column and row in the palette picture; with 32-pixel blocks the frame is 128 pixels square, so
  // valid frame coordinates run from 0 to 127.
  int col, row;
};
constexpr Cell kBlack{0, 0};
constexpr Cell kWhite{1, 0};
constexpr Cell kGrey{2, 0};   // (128, 128, 128)
constexpr Cell kLight{3, 0};  // (200, 200, 200)
constexpr Cell kTeal{0, 1};   // (10, 20, 30)

class CalibrationTest : public LoadedWorkspaceTest {
 protected:
  // Cells not set here keep whatever PatternPicture put there; only these five have colours the
  // tests rely on.
  void LoadPalette() {
    gfx::Bitmap palette = testsupport::PatternPicture(4, 4);
    palette.SetPixel(kBlack.col, kBlack.row, gfx::MakeColour(0, 0, 0));
    palette.SetPixel(kWhite.col, kWhite.row, gfx::MakeColour(255, 255, 255));
    palette.SetPixel(kGrey.col, kGrey.row, gfx::MakeColour(128, 128, 128));
    palette.SetPixel(kLight.col, kLight.row, gfx::MakeColour(200, 200, 200));
    palette.SetPixel(kTeal.col, kTeal.row, gfx::MakeColour(10, 20, 30));
    port.trackBar1 = 200;  // FrameSize 4: the whole palette fills the frame
    Load(palette);
  }
  void Release(MouseButton button, int X, int Y) {
    ws.Image2MouseUp(button, workspace::ShiftState{}, X, Y);
  }
  // Releases at the centre of the cell's block, for example kGrey (2, 0) at frame pixel (80, 16),
  // so the point is well inside the block.
  void Pick(MouseButton button, Cell cell) {
    Release(button, cell.col * 32 + 16, cell.row * 32 + 16);
  }
  void PickLine(Cell cell) { Pick(MouseButton::Left, cell); }
  void PickBackground(Cell cell) { Pick(MouseButton::Right, cell); }
};

// One parameterised threshold case: picks applied in order on a fresh palette load with UpDown2
// set to factor, then Threshold compared.
struct ThresholdCase {
  const char* name;
  std::vector<std::pair<MouseButton, Cell>> picks;
  int factor;  // UpDown2
  // Expected Threshold is factor * D2 / 10 in integer division, where D2 is the squared RGB
  // distance between the line and background colours; for example 5 * 195075 / 10 = 97537.
  int threshold;
};
// gtest calls this to print a case, so failures name the case instead of dumping its bytes.
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class ThresholdTest : public CalibrationTest,
                      public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdTest, PicksGiveThreshold) {
  const ThresholdCase& c = GetParam();
  LoadPalette();
  port.upDown2 = c.factor;
  for (const auto& [button, cell] : c.picks) Pick(button, cell);
  EXPECT_EQ(ws.State().Threshold, c.threshold);
}

constexpr MouseButton L = MouseButton::Left;
constexpr MouseButton R = MouseButton::Right;

// The test name suffix is taken from each case's name, so the names must be unique valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Picks, ThresholdTest,
    ::testing::Values(
        // D2 = 3 * 255^2 = 195075, half of it rounded down.
        ThresholdCase{"BlackLineWhiteBackground", {{L, kBlack}, {R, kWhite}}, 5, 97537},
        ThresholdCase{"FactorOne", {{L, kBlack}, {R, kWhite}}, 1, 19507},
        ThresholdCase{"FactorNine", {{L, kBlack}, {R, kWhite}}, 9, 175567},
        // The product no longer fits in 32 bits.
        ThresholdCase{"FactorAtSixteenBitLimit", {{L, kBlack}, {R, kWhite}}, 32767, 639202252},
        // D2 = 3 * 128^2 = 49152.
        ThresholdCase{"CloserBackgroundLowers", {{L, kBlack}, {R, kWhite}, {R, kGrey}}, 5, 24576},
        ThresholdCase{"FartherBackgroundKeeps", {{L, kBlack}, {R, kGrey}, {R, kWhite}}, 5, 24576},
        ThresholdCase{"FirstBackgroundAfterLineAlwaysSets",
                      {{L, kBlack}, {R, kGrey}, {L, kBlack}, {R, kWhite}},
                      5,
                      97537},
        ThresholdCase{"EqualColoursGiveZero", {{L, kTeal}, {R, kTeal}}, 5, 0},
        // The line channels start at 0: the distance is measured from black; 3 * 200^2 = 120000.
        ThresholdCase{"BackgroundBeforeAnyLine", {{R, kLight}}, 5, 60000},
        ThresholdCase{"NoPick", {}, 5, 195075}),
    [](const ::testing::TestParamInfo<ThresholdCase>& info) { return info.param.name; });

// Only the left pick writes LineR, LineG and LineB; each pick reports one swatch, in order.
TEST_F(CalibrationTest, PicksSetLineChannelsAndBothSwatches) {
  LoadPalette();
  PickLine(kTeal);
  EXPECT_EQ(ws.State().LineR, 10);
  EXPECT_EQ(ws.State().LineG, 20);
  EXPECT_EQ(ws.State().LineB, 30);
  PickBackground(kLight);
  const std::vector<std::pair<Swatch, gfx::Colour>> expected{
      {Swatch::LineColour, gfx::MakeColour(10, 20, 30)},
      {Swatch::Background, gfx::MakeColour(200, 200, 200)}};
  EXPECT_EQ(port.swatches, expected);
  EXPECT_EQ(ws.State().LineR, 10) << "a background pick keeps the line colour";
}

// colourTests gets one entry per load and per left or right pick: nullopt while no line colour
// exists, otherwise the line channels and the current Threshold.
TEST_F(CalibrationTest, TheWindowIsToldTheColourTestAtEveryPickAndLoad) {
  using Test = std::optional<scan::LineMatch>;
  LoadPalette();
  PickBackground(kLight);  // Threshold 5 * 3 * 200^2 / 10 from black, but no line colour yet
  PickLine(kTeal);         // Threshold as it stands
  PickBackground(kWhite);  // the first background after a line sets it: 5 * 165875 / 10
  port.upDown2 = 9;
  PickBackground(kLight);  // 9 * 97400 / 10 is larger, so Threshold stays
  LoadPalette();           // a load keeps the colours and tells them again
  // The first two entries come from the load and from the background pick made before any line.
  // Teal to white is 245^2 + 235^2 + 225^2 = 165875, so 5 * 165875 / 10 = 82937; teal to light is
  // 97400, so 9 * 97400 / 10 = 87660 is larger and the 82937 stays.
  const std::vector<Test> expected{std::nullopt,
                                   std::nullopt,
                                   Test{{10, 20, 30, 60000}},
                                   Test{{10, 20, 30, 82937}},
                                   Test{{10, 20, 30, 82937}},
                                   Test{{10, 20, 30, 82937}}};
  EXPECT_EQ(port.colourTests, expected);
}

TEST_F(CalibrationTest, LineColourComesFromTheReducedFrameNotTheSourcePicture) {
  port.image1Client = {256, 256};
  port.trackBar1 = 200;  // FrameSize 256: frame pixels AND 2 x 2 blocks of the checker
  Load(testsupport::CheckerPicture(256, 256));
  // Frame pixel (5, 5) covers source pixels of both checker colours, so the read colour is their
  // bitwise AND rather than either source colour.
  Release(MouseButton::Left, 5, 5);
  const gfx::Colour both = testsupport::kCheckerEven & testsupport::kCheckerOdd;
  EXPECT_EQ(ws.State().LineR, gfx::RedOf(both));
  EXPECT_EQ(ws.State().LineG, gfx::GreenOf(both));
  EXPECT_EQ(ws.State().LineB, gfx::BlueOf(both));
}

// With no picture loaded the frame reads white everywhere, so the line channels become 255.
TEST_F(CalibrationTest, PicksBeforeAnyLoadReadTheWhiteFrame) {
  Release(MouseButton::Left, 64, 64);
  EXPECT_EQ(ws.State().LineR, 255);
  EXPECT_EQ(ws.State().LineG, 255);
  EXPECT_EQ(ws.State().LineB, 255);
  // The background is white too, so the distance is zero and Threshold becomes 0.
  Release(MouseButton::Right, 10, 100);
  EXPECT_EQ(ws.State().Threshold, 0);
  const std::vector<std::pair<Swatch, gfx::Colour>> expected{{Swatch::LineColour, gfx::clWhite},
                                                             {Swatch::Background, gfx::clWhite}};
  EXPECT_EQ(port.swatches, expected);
}

TEST_F(CalibrationTest, ReleaseOutsideTheFrameReadsTheInvalidColour) {
  LoadPalette();
  // Each point lies just or far outside 0..127 on some side; 128 is one past the last frame pixel.
  const std::vector<gfx::Point> outside{{-1, 5}, {128, 0}, {5, 128}, {-300, -300}};
  for (const gfx::Point p : outside) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    // A black line pick first makes the 255 channels a visible change, and the cleared swatches
    // leave exactly one call to check.
    PickLine(kBlack);
    port.swatches.clear();
    Release(MouseButton::Left, p.x, p.y);
    EXPECT_EQ(ws.State().LineR, 255);
    EXPECT_EQ(ws.State().LineG, 255);
    EXPECT_EQ(ws.State().LineB, 255);
    ASSERT_EQ(port.swatches.size(), 1u);
    EXPECT_EQ(port.swatches[0].first, Swatch::LineColour);
    EXPECT_EQ(port.swatches[0].second, gfx::kInvalidColour);
  }

  // A right release outside measures the distance to white as well.
  PickLine(kBlack);
  port.swatches.clear();
  // Black against 255 on each channel gives D2 = 195075, so 5 * 195075 / 10 = 97537, the same as a
  // white background.
  Release(MouseButton::Right, 200, 3);
  EXPECT_EQ(ws.State().Threshold, 97537);
  ASSERT_EQ(port.swatches.size(), 1u);
  EXPECT_EQ(port.swatches[0].second, gfx::kInvalidColour);
}

// A middle release touches neither state nor swatches, whatever cell it lands on.
TEST_F(CalibrationTest, MiddleReleaseChangesNothing) {
  LoadPalette();
  PickLine(kTeal);
  const WorkspaceSnapshot before(ws);
  const std::size_t swatchCalls = port.swatches.size();
  Pick(MouseButton::Middle, kWhite);
  before.ExpectUnchanged();
  EXPECT_EQ(port.swatches.size(), swatchCalls);
}

TEST_F(CalibrationTest, FlagsFollowThePicks) {
  enum class Step { Line, Background, Middle, Load };
  struct Expected {
    Step step;
    bool noColors;
    bool needBackground;
  };
  // NoColors stays true until the first line pick; a line pick sets NeedBackground and a
  // background pick clears it, while middle releases and loads leave both flags alone.
  const std::vector<Expected> steps{
      {Step::Background, true, false},  // a background pick alone leaves "nothing picked"
      {Step::Line, false, true},        {Step::Line, false, true},
      {Step::Load, false, true},  // a load keeps the flags
      {Step::Background, false, false}, {Step::Background, false, false},
      {Step::Middle, false, false},     {Step::Line, false, true},
      {Step::Middle, false, true},
  };
  LoadPalette();
  EXPECT_TRUE(ws.State().NoColors);
  EXPECT_FALSE(ws.State().NeedBackground);
  int i = 0;
  for (const Expected& e : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    // Every line pick uses black and every background pick uses white, so only the order of steps
    // varies.
    switch (e.step) {
      case Step::Line:
        PickLine(kBlack);
        break;
      case Step::Background:
        PickBackground(kWhite);
        break;
      case Step::Middle:
        Pick(MouseButton::Middle, kWhite);
        break;
      case Step::Load:
        LoadPalette();
        break;
    }
    EXPECT_EQ(ws.State().NoColors, e.noColors);
    EXPECT_EQ(ws.State().NeedBackground, e.needBackground);
  }
}

}  // namespace
