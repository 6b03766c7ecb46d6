// Undo and Redo: every kind of step restores the whole state and the views, fields changed by
// commands outside the history keep their changes, and the history's order and limits.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "scan/column_sample.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/history.h"
#include "workspace/kept_curve.h"

namespace {

using workspace::Axis;
using workspace::AxisRow;
using workspace::MouseButton;
using workspace::ShiftState;
using workspace::Swatch;
using workspace::WorkspaceState;

constexpr ShiftState kShift{true, false, false};

class UndoTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // The colour the port last gave `which`.
  std::optional<gfx::Colour> ShownSwatch(Swatch which) const {
    for (auto it = port.swatches.rbegin(); it != port.swatches.rend(); ++it)
      if (it->first == which) return it->second;
    return std::nullopt;
  }

  // Runs `command` (Undo or Redo) and expects the state to be `expected`, and the views, the
  // labels, the swatches and the Axes window to show it.
  void ExpectShown(const std::function<void()>& command, const WorkspaceState& expected,
                   const std::string& what) {
    SCOPED_TRACE(what);
    // What the picture view shows, updated only where the port says the picture changed.
    gfx::Bitmap view = ws.State().DisplayCopy.ToBitmap();
    port.pictureViewChanges.clear();
    command();
    ASSERT_EQ(ws.State(), expected) << testsupport::StateText(ws.State()) << "expected:\n"
                                    << testsupport::StateText(expected);
    for (const gfx::Rect& r : port.pictureViewChanges)
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          view.SetPixel(x, y, port.pictureViewShows->Pixel(x, y));
    EXPECT_TRUE(testsupport::SamePixels(view, ws.State().DisplayCopy.ToBitmap()));
    EXPECT_EQ(port.label6, expected.TopDefined);
    EXPECT_EQ(port.label7, expected.BottomDefined);
    EXPECT_TRUE(port.label3);  // "Ready to save" stays once shown
    EXPECT_EQ(ShownSwatch(Swatch::LineColour), expected.LineSwatch);
    EXPECT_EQ(ShownSwatch(Swatch::Background), expected.BackgroundSwatch);
    EXPECT_EQ(port.shownAxes, expected.Axes);
    EXPECT_EQ(port.keptCurveLines,
              workspace::KeptCurveLines(expected.KeptCurves, expected.StepX, expected.PicHeight));
    ASSERT_FALSE(port.colourTests.empty());
    EXPECT_EQ(port.colourTests.back(), (scan::LineMatch{expected.LineR, expected.LineG,
                                                        expected.LineB, expected.Threshold}));
  }
};

TEST_F(UndoTest, EveryKindOfStepIsUndoneAndRedoneWhole) {
  struct Case {
    const char* name;
    std::function<void(workspace::Workspace&)> prepare;  // outside the step
    std::function<void(workspace::Workspace&)> step;
  };
  const auto nothing = [](workspace::Workspace&) {};
  const Case cases[] = {
      {"a top border point", nothing,
       [](workspace::Workspace& ws) { ws.Image1MouseDown(MouseButton::Left, {}, 9, 7); }},
      {"a bottom border point", nothing,
       [](workspace::Workspace& ws) { ws.Image1MouseDown(MouseButton::Left, kShift, 11, 17); }},
      {"New Map", nothing, [](workspace::Workspace& ws) { ws.Grid1Click(); }},
      {"Erase", nothing, [](workspace::Workspace& ws) { ws.Erase1Click(); }},
      {"a line pick", nothing,
       [](workspace::Workspace& ws) { ws.Image2MouseUp(MouseButton::Left, {}, 10, 100); }},
      {"a background pick off the frame", nothing,
       [](workspace::Workspace& ws) { ws.Image2MouseUp(MouseButton::Right, {}, 200, 10); }},
      {"Trace Curve", [](workspace::Workspace& ws) { ws.TraceCurve1Click(); },
       [](workspace::Workspace& ws) {
         ws.TraceCurveAt(gfx::Point{2, 4}, 2);
       }},
      {"Keep Curve", nothing, [](workspace::Workspace& ws) { ws.KeepCurve1Click(); }},
      {"Scan",
       [](workspace::Workspace& ws) {
         ws.Grid1Click();
         ws.Image1MouseDown(MouseButton::Left, {}, 2, 0);
         ws.Image1MouseDown(MouseButton::Left, kShift, 12, 20);
       },
       [](workspace::Workspace& ws) { ws.Scan1Click(); }},
      {"an axis pick in the pointer frame",
       [](workspace::Workspace& ws) { ws.AxesPickClick(AxisRow::X1); },
       [](workspace::Workspace& ws) { ws.Image2MouseUp(MouseButton::Left, {}, 5, 5); }},
      {"an axis pick on the view", [](workspace::Workspace& ws) { ws.AxesPickClick(AxisRow::Y2); },
       [](workspace::Workspace& ws) {
         ws.AxesPickOnView({3, 4});
       }},
      {"a Logarithmic box", nothing,
       [](workspace::Workspace& ws) { ws.AxesLogClick(Axis::Y, true); }},
      {"an Axes value typed in three edits", nothing,
       [](workspace::Workspace& ws) {
         ws.AxesValueChange(AxisRow::X2, "1");
         ws.AxesValueChange(AxisRow::X2, "12");
         ws.AxesValueChange(AxisRow::X2, "12.5");
         ws.AxesValueEditEnd();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadAndScan();
    port.trackBar1 = 60;  // Erase paints 3 x 3 pixels at (4, 2), over the lime curve
    c.prepare(ws);
    const WorkspaceState before = ws.State();
    c.step(ws);
    const WorkspaceState after = ws.State();
    ASSERT_NE(after, before);
    // Everything comes back but an armed Pick or trace, which the step used up: its undo does
    // not arm it again.
    WorkspaceState undone = before;
    undone.Axes.Armed = after.Axes.Armed;
    undone.TraceArmed = after.TraceArmed;
    ExpectShown([this] { ws.Undo1Click(); }, undone, "undone");
    ExpectShown([this] { ws.Redo1Click(); }, after, "redone");
    ExpectShown([this] { ws.Undo1Click(); }, undone, "undone again");
  }
}

TEST_F(UndoTest, FieldsChangedOutsideTheHistoryKeepTheirChange) {
  LoadAndScan();
  const WorkspaceState before = ws.State();
  ws.Image1MouseDown(MouseButton::Left, {}, 9, 7);
  // Placing the pointer, arming a Pick and saving are no steps.
  port.trackBar1 = 40;
  PlacePointer(6, 8);
  ws.AxesPickClick(AxisRow::X1);
  port.saveAnswers.push_back(PathOf("page.ddp"));
  ws.Save1Click();
  ASSERT_FALSE(ws.State().SamplesUnsaved);
  const WorkspaceState outsideChanged = ws.State();

  WorkspaceState expected = before;
  expected.PointerPos = outsideChanged.PointerPos;
  expected.FramePicture = outsideChanged.FramePicture;
  expected.Axes.Armed = AxisRow::X1;
  expected.SamplesUnsaved = false;
  ExpectShown([this] { ws.Undo1Click(); }, expected, "undone");
  ExpectShown([this] { ws.Redo1Click(); }, outsideChanged, "redone");

  // A Pick's undo removes its position and arms nothing; a Pick armed since stays armed.
  ws.Image2MouseUp(MouseButton::Left, {}, 5, 5);
  ws.Undo1Click();
  EXPECT_FALSE(ws.State().Axes.Armed.has_value());
  EXPECT_FALSE(ws.State().Axes[AxisRow::X1].Position.has_value());
  ws.Redo1Click();
  ws.AxesPickClick(AxisRow::Y1);
  ws.Undo1Click();
  EXPECT_EQ(ws.State().Axes.Armed, AxisRow::Y1);
  EXPECT_FALSE(ws.State().Axes[AxisRow::X1].Position.has_value());
}

TEST_F(UndoTest, ANewStepEndsRedoAndALoadEmptiesTheHistory) {
  port.image1Client = {12, 20};
  Load(testsupport::PatternPicture(6, 10));
  ws.Scan1Click();  // "Area not mapped yet": nothing changed, no step
  EXPECT_FALSE(ws.UndoHistory().CanUndo());
  const WorkspaceState loaded = ws.State();
  ws.Grid1Click();
  ws.Image1MouseDown(MouseButton::Left, {}, 4, 2);
  ws.Image1MouseDown(MouseButton::Left, {}, 8, 6);
  ws.Undo1Click();
  ws.Undo1Click();
  ws.Image1MouseDown(MouseButton::Left, kShift, 8, 16);
  EXPECT_FALSE(ws.UndoHistory().CanRedo());
  ws.Redo1Click();  // nothing to redo: changes nothing
  EXPECT_EQ(ws.UndoHistory().UndoCount(), 2u);
  ws.Undo1Click();
  ws.Undo1Click();
  EXPECT_EQ(ws.State(), loaded);
  ws.Undo1Click();  // nothing to undo: changes nothing
  EXPECT_EQ(ws.State(), loaded);
  // The window greys what has nothing to take.
  EXPECT_FALSE(port.canUndo);
  EXPECT_TRUE(port.canRedo);

  ws.Redo1Click();
  EXPECT_TRUE(port.canUndo);
  Load(testsupport::PatternPicture(6, 10));
  EXPECT_FALSE(ws.UndoHistory().CanUndo());
  EXPECT_FALSE(ws.UndoHistory().CanRedo());
  EXPECT_FALSE(port.canUndo);
  EXPECT_FALSE(port.canRedo);
}

TEST_F(UndoTest, AnEraseBeyondTheBudgetCannotBeUndoneNorAnythingBeforeIt) {
  port.image1Client = {200, 200};
  gfx::Bitmap page(200, 200, gfx::clWhite);
  page.SetPixel(0, 0, gfx::clLime);
  Load(page);
  ws.SetHistoryLimitsForTests(100, 100'000);  // room for 40 000 pixels of a square, less a step
  ws.Grid1Click();
  ws.Image1MouseDown(MouseButton::Left, {}, 50, 50);
  port.trackBar1 = 200;  // the whole page: 160 000 bytes of pixels
  PlacePointer(0, 0);
  ws.Erase1Click();
  EXPECT_EQ(ws.State().SrcBitmap.Pixel(100, 100), gfx::clLime);
  EXPECT_FALSE(ws.UndoHistory().CanUndo());

  port.trackBar1 = 50;  // 50 x 50 pixels: kept
  PlacePointer(100, 100);
  const WorkspaceState before = ws.State();
  ws.Erase1Click();
  ws.Undo1Click();
  EXPECT_EQ(ws.State(), before);
}

// A step identified by StepX, holding `pixels` pixels of a square.
workspace::UndoStep StepOf(int id, std::size_t pixels) {
  workspace::UndoStep step;
  step.other.FramePicture = gfx::Bitmap();
  step.other.StepX = id;
  if (pixels > 0) step.square = workspace::PixelSquare{{}, std::vector<gfx::Colour>(pixels)};
  return step;
}

TEST(HistoryTest, DropsTheOldestStepsBeyondItsCountAndBudget) {
  workspace::History count(3, std::size_t{1} << 30);
  for (int id = 1; id <= 5; ++id) count.Push(StepOf(id, 0));
  ASSERT_EQ(count.UndoCount(), 3u);
  EXPECT_EQ(count.Undo().other.StepX, 5);
  EXPECT_EQ(count.Undo().other.StepX, 4);
  EXPECT_EQ(count.Undo().other.StepX, 3);

  const std::size_t small = workspace::HeldBytes(StepOf(0, 0));
  const std::size_t square = 1000;  // pixels
  workspace::History budget(100, 3 * (small + square * sizeof(gfx::Colour)));
  for (int id = 1; id <= 4; ++id) budget.Push(StepOf(id, square));
  ASSERT_EQ(budget.UndoCount(), 3u);
  EXPECT_LE(budget.Bytes(), 3 * (small + square * sizeof(gfx::Colour)));
  budget.Push(StepOf(5, 0));  // fits beside the newest two
  EXPECT_EQ(budget.UndoCount(), 3u);
  EXPECT_EQ(budget.Newest()->other.StepX, 5);

  // A step beyond the whole budget cannot be kept, and nothing before it can be undone.
  budget.Push(StepOf(6, 10 * square));
  EXPECT_FALSE(budget.CanUndo());
  EXPECT_EQ(budget.Bytes(), 0u);
}

}  // namespace
