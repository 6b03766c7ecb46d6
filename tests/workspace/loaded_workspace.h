// A test fixture holding a workspace on a fake port, a temporary folder removed after the test,
// and helpers to load pictures built in code, to set the colours a line pick leaves, to compare
// pictures pixel by pixel and to show that a command left the whole workspace state as it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/copy_on_write_bitmap.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/fake_window_port.h"
#include "tests/support/ink_calibration.h"
#include "tests/support/same_pixels.h"
#include "tests/support/test_files.h"
#include "tests/support/workspace_state_text.h"
#include "workspace/workspace.h"

namespace testsupport {

// A picture whose every pixel tells its position: red = x, green = y (for pictures up to
// 256 x 256), blue a constant so that no pixel is black or white.
inline gfx::Colour PatternColour(int x, int y) { return gfx::MakeColour(x, y, 0x5A); }

inline gfx::Bitmap PatternPicture(int width, int height) {
  gfx::Bitmap picture(width, height, gfx::clBlack);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, PatternColour(x, y));
  return picture;
}

// A picture of two colours in a checkerboard of single pixels; a 2 x 2 block combined by AND
// gives a colour that is neither of them.
inline constexpr gfx::Colour kCheckerEven = 0xAA3CF0u;
inline constexpr gfx::Colour kCheckerOdd = 0x553C0Fu;
inline gfx::Bitmap CheckerPicture(int width, int height) {
  gfx::Bitmap picture(width, height, kCheckerEven);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x + y) % 2 != 0) picture.SetPixel(x, y, kCheckerOdd);
  return picture;
}

// What the pointer frame shows for the square of `side` pixels at (left, top) of `picture` when
// side divides the frame's side: every picture pixel as a block, white off the picture.
inline gfx::Bitmap EnlargedSquare(const gfx::Bitmap& picture, int left, int top, int side) {
  const int block = workspace::kFrameSide / side;
  gfx::Bitmap frame(workspace::kFrameSide, workspace::kFrameSide, gfx::clWhite);
  for (int fy = 0; fy < workspace::kFrameSide; ++fy)
    for (int fx = 0; fx < workspace::kFrameSide; ++fx) {
      const int x = left + fx / block;
      const int y = top + fy / block;
      if (picture.Contains(x, y)) frame.SetPixel(fx, fy, picture.Pixel(x, y));
    }
  return frame;
}

// A copy of a workspace's whole state, to show that a command changed nothing. A test that
// expects some change compares ws.State() with an edited copy instead.
class WorkspaceSnapshot {
 public:
  explicit WorkspaceSnapshot(const workspace::Workspace& ws) : ws_(ws), before_(ws.State()) {}

  // Expects the workspace the snapshot was taken of to be exactly as it was then.
  void ExpectUnchanged() const { EXPECT_EQ(ws_.State(), before_); }

 private:
  const workspace::Workspace& ws_;
  workspace::WorkspaceState before_;
};

class LoadedWorkspaceTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return folder_.File(name); }

  // Writes `picture` as a 24-bit BMP file in the test's folder and returns its path.
  std::string WriteBmp(const std::string& name, const gfx::Bitmap& picture) const {
    const std::string path = PathOf(name);
    WriteFileBytes(path, EncodeBmp24(picture));
    return path;
  }

  // Answers the next open dialog with `path` and runs Load Picture.
  void LoadFile(const std::string& path) {
    port.openAnswers.push_back(path);
    ws.N2Click();
  }
  void Load(const gfx::Bitmap& picture) { LoadFile(WriteBmp("picture.bmp", picture)); }

  // The page of the workflow test, scanned: samples 0.7, 0.55, 0.4, 0 and 0.1 (as floats) in
  // columns 1 to 5 of a picture 10 rows high.
  void LoadAndScan() {
    constexpr gfx::Colour ink = gfx::MakeColour(20, 40, 200);
    gfx::Bitmap page(6, 10, gfx::clWhite);
    page.SetPixel(1, 3, ink);
    page.SetPixel(2, 4, ink);
    page.SetPixel(2, 5, ink);
    page.SetPixel(3, 6, ink);
    page.SetPixel(4, 0, ink);
    page.SetPixel(5, 9, ink);
    port.image1Client = {12, 20};
    port.trackBar1 = 20;  // a pointer square of one pixel
    Load(page);
    PlacePointer(2, 6);
    ws.Image2MouseUp(workspace::MouseButton::Left, workspace::ShiftState{}, 64, 64);
    PlacePointer(8, 4);
    ws.Image2MouseUp(workspace::MouseButton::Right, workspace::ShiftState{}, 64, 64);
    ws.Grid1Click();
    // Both borders drawn over columns 1 to 5, so that every sample lies within the exported span.
    for (const int x : {2, 10}) {
      ws.Image1MouseDown(workspace::MouseButton::Left, workspace::ShiftState{}, x, 2);
      ws.Image1MouseDown(workspace::MouseButton::Left, workspace::ShiftState{true, false, false}, x,
                         20);
    }
    ws.Scan1Click();
    ASSERT_TRUE(port.messages.empty());
  }
  // The state a line pick of `ink` and a background pick of white leave, with a threshold that
  // tells `ink` from white.
  void CalibrateInk(gfx::Colour ink) {
    ws.EditStateForTests(
        [ink](workspace::WorkspaceState& s) { testsupport::CalibrateInk(s, ink); });
  }
  // A right release at (X, Y) of the picture view.
  void PlacePointer(int X, int Y) {
    ws.Image1MouseUp(workspace::MouseButton::Right, workspace::ShiftState{}, X, Y);
  }

  FakeWindowPort port;
  workspace::Workspace ws{port};

 private:
  TemporaryFolder folder_;
};

}  // namespace testsupport
