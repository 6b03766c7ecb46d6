// The display copy through sequences of commands on pictures of several tiles: after every
// command, a plain bitmap kept up to date only from what the workspace reported to the view
// (replaced: copied whole; changed rectangles: copied from the display copy) has the display
// copy's pixels, so the view never misses a change; and after every redraw (New Map, Erase, a
// load, a scan before its curve) the display copy is SrcBitmap again. The fixture setters keep
// the same rule: a state installed whole is shown whole, and an edit cannot give SrcBitmap other
// pixels.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/workspace.h"

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

constexpr gfx::Colour kInk = gfx::MakeColour(20, 40, 200);

// A page with an ink wave over several tiles in both directions, and a pattern background so
// that any pixel read from the wrong place differs.
gfx::Bitmap Page(int width, int height) {
  gfx::Bitmap picture = testsupport::PatternPicture(width, height);
  for (int x = 0; x < width; ++x)
    for (int d = 0; d < 3; ++d) picture.SetPixel(x, height / 2 + (x % 97) - 48 + d, kInk);
  return picture;
}

class DisplayCopyTest : public testsupport::LoadedWorkspaceTest {
 public:
  // For the command table's steps.
  using LoadedWorkspaceTest::CalibrateInk;
  using LoadedWorkspaceTest::Load;
  using LoadedWorkspaceTest::PlacePointer;
  using LoadedWorkspaceTest::port;
  using LoadedWorkspaceTest::ws;

  // The view as the reports build it.
  gfx::Bitmap mirror;
  int replacedSeen = 0;

  void FollowReports() {
    if (port.pictureViewReplaced != replacedSeen) {
      replacedSeen = port.pictureViewReplaced;
      mirror = ws.State().DisplayCopy.ToBitmap();
    }
    for (const gfx::Rect& r : port.pictureViewChanges) {
      ASSERT_EQ(r, gfx::Intersect(r, ws.State().DisplayCopy.Bounds()))
          << "a report outside the picture";
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          mirror.SetPixel(x, y, ws.State().DisplayCopy.Pixel(x, y));
    }
    port.pictureViewChanges.clear();
  }

  void Press(int x, int y, bool shift = false) {
    ws.Image1MouseDown(MouseButton::Left, ShiftState{shift, false, false}, x, y);
  }
};

struct Command {
  std::string name;
  std::function<void(DisplayCopyTest&)> run;
  bool redraws;  // leaves the display copy equal to SrcBitmap
};

TEST_F(DisplayCopyTest, ReportsCoverEveryChangeAndRedrawsShowThePictureAgain) {
  const auto load = [](int w, int h) {
    return [w, h](DisplayCopyTest& t) {
      t.port.image1Client = {w, h};  // shown 1:1
      t.Load(Page(w, h));
    };
  };
  const auto press = [](int x, int y, bool shift) {
    return [=](DisplayCopyTest& t) { t.Press(x, y, shift); };
  };
  const auto pointer = [](int x, int y, int trackBar) {
    return [=](DisplayCopyTest& t) {
      t.port.trackBar1 = trackBar;
      t.PlacePointer(x, y);
    };
  };
  const std::vector<Command> commands = {
      {"load 300 x 260", load(300, 260), true},
      {"New Map", [](DisplayCopyTest& t) { t.ws.Grid1Click(); }, true},
      {"top point", press(140, 60, false), false},
      {"top point across tiles", press(299, 10, false), false},
      {"bottom point", press(100, 250, true), false},
      {"bottom point beyond the picture", press(400, 300, true), false},
      {"scan",
       [](DisplayCopyTest& t) {
         t.CalibrateInk(kInk);
         t.ws.Scan1Click();
       },
       false},
      {"scan again", [](DisplayCopyTest& t) { t.ws.Scan1Click(); }, false},
      {"pointer over a tile corner", pointer(120, 120, 10), false},
      {"erase", [](DisplayCopyTest& t) { t.ws.Erase1Click(); }, true},
      {"New Map after the erase", [](DisplayCopyTest& t) { t.ws.Grid1Click(); }, true},
      {"top point", press(200, 20, false), false},
      {"erase with the line drawn", [](DisplayCopyTest& t) { t.ws.Erase1Click(); }, true},
      {"top and bottom again", press(299, 30, false), false},
      {"bottom point to the edge", press(299, 240, true), false},
      {"scan after the erase", [](DisplayCopyTest& t) { t.ws.Scan1Click(); }, false},
      {"load of the same size", load(300, 260), true},
      {"top point on the new picture", press(10, 200, false), false},
      {"load of another size", load(129, 385), true},
      {"New Map", [](DisplayCopyTest& t) { t.ws.Grid1Click(); }, true},
      {"top point to the far corner", press(128, 384, false), false},
      {"bottom point to the near corner", press(128, 0, true), false},
      {"scan", [](DisplayCopyTest& t) { t.ws.Scan1Click(); }, false},
  };
  for (const Command& c : commands) {
    c.run(*this);
    FollowReports();
    ASSERT_TRUE(testsupport::SamePixels(ws.State().DisplayCopy, mirror)) << "after " << c.name;
    if (c.redraws) {
      ASSERT_TRUE(testsupport::SamePixels(ws.State().DisplayCopy, ws.State().SrcBitmap))
          << "after " << c.name;
      EXPECT_EQ(ws.State().DisplayCopy.PrivateTileCount(), 0u) << "after " << c.name;
    }
  }
  EXPECT_TRUE(port.label3) << "the scans ran";
}

TEST_F(DisplayCopyTest, ARedrawReportsOnlyWhatWasDrawn) {
  port.image1Client = {1000, 600};
  Load(Page(1000, 600));
  ws.Grid1Click();
  port.pictureViewChanges.clear();
  ws.Grid1Click();
  EXPECT_TRUE(port.pictureViewChanges.empty()) << "nothing drawn, nothing to redraw";

  Press(900, 30);  // a line 3 pixels wide along the top tile row, over columns 0 to 901
  const std::size_t side = static_cast<std::size_t>(ws.State().DisplayCopy.TileSide());
  EXPECT_EQ(ws.State().DisplayCopy.PrivateTileCount(), (902 + side - 1) / side);
  port.pictureViewChanges.clear();
  ws.Grid1Click();
  std::int64_t area = 0;
  for (const gfx::Rect& r : port.pictureViewChanges) area += std::int64_t{r.Width()} * r.Height();
  EXPECT_GE(area, 900 * 3);
  EXPECT_LE(area, 902 * 3) << "the line's pixels, not its tiles";
}

TEST_F(DisplayCopyTest, FixtureSettersKeepTheDisplayCopyOnSrcBitmap) {
  port.image1Client = {300, 260};
  Load(Page(300, 260));
  ws.Grid1Click();
  Press(299, 10);  // an overlay over several tiles
  workspace::WorkspaceState state = ws.State();
  state.SrcBitmap = testsupport::PatternPicture(200, 130);
  state.PicWidth = 200;
  ws.SetStateForTests(std::move(state));
  EXPECT_EQ(ws.State().DisplayCopy.Source(), &ws.State().SrcBitmap);
  EXPECT_EQ(ws.State().DisplayCopy.PrivateTileCount(), 0u);
  EXPECT_TRUE(testsupport::SamePixels(ws.State().DisplayCopy, ws.State().SrcBitmap));
  EXPECT_EQ(ws.State().PicWidth, 200);

  // An edit keeps the overlays it leaves and refuses other pixels for SrcBitmap.
  ws.EditStateForTests([](workspace::WorkspaceState& s) { s.DisplayCopy.SetPixel(5, 6, kInk); });
  EXPECT_EQ(ws.State().DisplayCopy.Pixel(5, 6), kInk);
  const auto replace = [](workspace::WorkspaceState& s) {
    s.SrcBitmap = gfx::Bitmap(200, 130, gfx::clWhite);
  };
  EXPECT_THROW(ws.EditStateForTests(replace), std::logic_error);
  const auto resize = [](workspace::WorkspaceState& s) {
    s.SrcBitmap = gfx::Bitmap(3, 3, gfx::clWhite);
  };
  EXPECT_THROW(ws.EditStateForTests(resize), std::logic_error);
}

}  // namespace
