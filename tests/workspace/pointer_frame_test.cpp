// Placing the pointer square with a right release over the picture view, what the pointer frame
// then shows (enlarged, reduced, partly or wholly off the picture), and Erase.
#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "tests/workspace/loaded_workspace.h"

namespace {

using testsupport::EnlargedSquare;
using testsupport::LoadedWorkspaceTest;
using testsupport::PatternPicture;
using testsupport::SamePixels;
using testsupport::WorkspaceSnapshot;
using workspace::MouseButton;

struct PlaceCase {
  int X, Y;  // release position in the view
  int x, y;  // expected PointerPos
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << "release at " << c.X << ", " << c.Y; }

class PlacePointerTest : public LoadedWorkspaceTest,
                         public ::testing::WithParamInterface<PlaceCase> {};

// A 20 x 16 picture over a view recorded at 10 x 8: picture points are twice the view points.
TEST_P(PlacePointerTest, PointerAtPicturePointAndFrameShowsItsSquare) {
  const PlaceCase c = GetParam();
  port.image1Client = {10, 8};
  port.trackBar1 = 50;  // FrameSize 4
  const gfx::Bitmap picture = PatternPicture(20, 16);
  Load(picture);
  const int frameChanges = port.pointerFrameChanges;

  PlacePointer(c.X, c.Y);

  EXPECT_EQ(ws.State().PointerPos, (gfx::Point{c.x, c.y}));
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, EnlargedSquare(picture, c.x, c.y, 4)));
  EXPECT_EQ(port.pointerFrameChanges, frameChanges + 1);
  EXPECT_TRUE(SamePixels(ws.State().DisplayCopy, picture)) << "the view shows no marker";
}

INSTANTIATE_TEST_SUITE_P(
    Releases, PlacePointerTest,
    ::testing::Values(PlaceCase{0, 0, 0, 0}, PlaceCase{3, 5, 6, 10},
                      PlaceCase{9, 7, 18, 14},    // square partly off the right and bottom edges
                      PlaceCase{15, 12, 30, 24},  // enlarged window: square wholly off the picture
                      PlaceCase{10, 0, 20, 0}));

TEST_F(LoadedWorkspaceTest, PicturePointOfWidePictureIsNotWrappedAround) {
  // 40000 * 70000 does not fit in 32 bits.
  port.image1Client = {50000, 1};
  Load(gfx::Bitmap(70000, 1, gfx::clGreen));
  PlacePointer(40000, 0);
  EXPECT_EQ(ws.State().PointerPos, (gfx::Point{56000, 0}));

  // Beyond the 32-bit range the point saturates, and the square's edges with it.
  port.trackBar1 = 200;  // FrameSize 1
  const gfx::Bitmap frame = ws.State().FramePicture;
  PlacePointer(std::numeric_limits<int>::max(), 0);
  EXPECT_EQ(ws.State().PointerPos, (gfx::Point{std::numeric_limits<int>::max(), 0}));
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, frame));
  ws.Erase1Click();
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, gfx::Bitmap(70000, 1, gfx::clGreen)));
}

TEST_F(LoadedWorkspaceTest, RightReleaseBeforeAnyLoadChangesNothing) {
  ws.EditStateForTests([](workspace::WorkspaceState& s) { s.PointerPos = {3, 4}; });
  const WorkspaceSnapshot before(ws);
  PlacePointer(10, 10);
  before.ExpectUnchanged();
  EXPECT_EQ(port.pointerFrameChanges, 0);
}

TEST_F(LoadedWorkspaceTest, OnlyTheRightButtonPlacesThePointer) {
  port.image1Client = {8, 8};
  port.trackBar1 = 100;
  Load(PatternPicture(8, 8));
  const WorkspaceSnapshot before(ws);
  const int frameChanges = port.pointerFrameChanges;
  for (MouseButton button : {MouseButton::Left, MouseButton::Middle})
    ws.Image1MouseUp(button, workspace::ShiftState{}, 4, 4);
  before.ExpectUnchanged();
  EXPECT_EQ(port.pointerFrameChanges, frameChanges);
}

TEST_F(LoadedWorkspaceTest, FrameSizeZeroKeepsWhatTheFrameShowed) {
  port.image1Client = {8, 8};
  port.trackBar1 = 100;
  Load(PatternPicture(8, 8));
  PlacePointer(2, 2);
  const gfx::Bitmap shown = ws.State().FramePicture;
  const int frameChanges = port.pointerFrameChanges;

  port.trackBar1 = 0;
  PlacePointer(5, 5);

  EXPECT_EQ(ws.State().PointerPos, (gfx::Point{5, 5}));
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, shown));
  EXPECT_EQ(port.pointerFrameChanges, frameChanges + 1);
}

TEST_F(LoadedWorkspaceTest, SquareLargerThanTheFrameIsReducedByAnd) {
  port.image1Client = {256, 256};
  port.trackBar1 = 200;  // FrameSize 256: every frame pixel combines a 2 x 2 block
  const gfx::Bitmap picture = testsupport::CheckerPicture(256, 256);
  Load(picture);

  const gfx::Bitmap expected(workspace::kFrameSide, workspace::kFrameSide,
                             testsupport::kCheckerEven & testsupport::kCheckerOdd);
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, expected));
}

struct EraseCase {
  const char* name;
  int X, Y;  // release position placing the pointer (view and picture coincide)
  int trackBar1;
};
void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

class EraseTest : public LoadedWorkspaceTest, public ::testing::WithParamInterface<EraseCase> {};

// The picture Erase should leave: the square's part on the picture outlined in black and filled
// with the colour of the square's top-left pixel.
gfx::Bitmap Erased(const gfx::Bitmap& picture, gfx::Point corner, int side) {
  gfx::Bitmap result = picture;
  const gfx::Colour c = picture.Pixel(corner.x, corner.y);
  const int right = corner.x + side - 1;
  const int bottom = corner.y + side - 1;
  for (int y = corner.y; y <= bottom; ++y)
    for (int x = corner.x; x <= right; ++x) {
      const bool outline = x == corner.x || x == right || y == corner.y || y == bottom;
      result.SetPixel(x, y, outline ? gfx::clBlack : c);
    }
  return result;
}

TEST_P(EraseTest, PaintsTheSquareOverAndRedrawsTheView) {
  const EraseCase& c = GetParam();
  port.image1Client = {8, 8};
  port.trackBar1 = 100;
  const gfx::Bitmap picture = PatternPicture(8, 8);
  Load(picture);
  PlacePointer(c.X, c.Y);
  port.trackBar1 = c.trackBar1;
  const int side = ws.FrameSize();
  ws.EditStateForTests([](workspace::WorkspaceState& s) {
    gfx::DisplayCanvas overlay(s.DisplayCopy, s.DisplayTools);
    overlay.SetPenColour(gfx::clLime);
    overlay.MoveTo(0, 7);
    overlay.LineTo(8, 7);  // an overlay Erase must remove
  });
  const gfx::Bitmap frame = ws.State().FramePicture;
  const int frameChanges = port.pointerFrameChanges;
  port.pictureViewChanges.clear();

  ws.Erase1Click();

  const gfx::Bitmap expected = Erased(picture, ws.State().PointerPos, side);
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, expected));
  EXPECT_TRUE(SamePixels(ws.State().DisplayCopy, expected));
  EXPECT_FALSE(port.pictureViewChanges.empty());
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, frame)) << "Erase does not refresh the frame";
  EXPECT_EQ(port.pointerFrameChanges, frameChanges);
}

INSTANTIATE_TEST_SUITE_P(Squares, EraseTest,
                         ::testing::Values(EraseCase{"Inside", 2, 3, 100},
                                           EraseCase{"AcrossRightAndBottomEdges", 6, 5, 100},
                                           EraseCase{"RightOfThePicture", 8, 2, 100},
                                           EraseCase{"BelowThePicture", 1, 9, 100},
                                           EraseCase{"FrameSizeZero", 3, 3, 0}),
                         [](const ::testing::TestParamInfo<EraseCase>& info) {
                           return info.param.name;
                         });

TEST_F(LoadedWorkspaceTest, EraseBeforeAnyLoadChangesOnlyTheBrush) {
  workspace::WorkspaceState expected = ws.State();
  // The brush takes the colour read at PointerPos, off the empty picture.
  expected.SrcTools.brushColour = gfx::kInvalidColour;
  ws.Erase1Click();
  EXPECT_EQ(ws.State(), expected);
  EXPECT_TRUE(ws.State().SrcBitmap.Empty());
}

}  // namespace
