// The whole way from a BMP file to a page file, driven only through the commands and the fake
// window: load, place the pointer, pick the colours, map, scan, save.
#include <gtest/gtest.h>

#include <string>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/workspace.h"

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

class WorkflowTest : public testsupport::LoadedWorkspaceTest {};

TEST_F(WorkflowTest, FromPictureToPageFile) {
  // A 6 x 10 page: white paper, a curve in one ink, and one blot of ink above the band. The view
  // shows it at twice its size.
  constexpr gfx::Colour ink = gfx::MakeColour(20, 40, 200);
  gfx::Bitmap page(6, 10, gfx::clWhite);
  page.SetPixel(0, 2, ink);  // column 0 is never sampled
  page.SetPixel(1, 3, ink);
  page.SetPixel(2, 4, ink);
  page.SetPixel(2, 5, ink);
  page.SetPixel(3, 6, ink);
  page.SetPixel(4, 0, ink);  // above the top border
  page.SetPixel(5, 9, ink);
  port.image1Client = {12, 20};
  port.trackBar1 = 20;  // a pointer square of 20 * 10 / 200 = 1 pixel
  port.upDown1 = 3;
  Load(page);

  // The pointer on the curve, a line pick in the frame; the pointer on paper, a background pick.
  PlacePointer(2, 6);
  ws.Image2MouseUp(MouseButton::Left, ShiftState{}, 64, 64);
  PlacePointer(8, 4);
  ws.Image2MouseUp(MouseButton::Right, ShiftState{}, 64, 64);
  // 5 * (235^2 + 215^2 + 55^2) / 10
  ASSERT_EQ(ws.State().Threshold, 52237);

  // The top border along row 1, the bottom border below the last row (view rows are doubled).
  ws.Grid1Click();
  ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 4, 2);
  ws.Image1MouseDown(MouseButton::Left, ShiftState{}, 10, 2);
  ws.Image1MouseDown(MouseButton::Left, ShiftState{true, false, false}, 4, 20);
  ws.Image1MouseDown(MouseButton::Left, ShiftState{true, false, false}, 10, 20);

  ws.Scan1Click();
  EXPECT_TRUE(port.messages.empty());
  EXPECT_TRUE(port.label3);

  const std::string path = PathOf("Page3.ddp");
  port.saveAnswers.push_back(path);
  ws.Save1Click();
  EXPECT_EQ(port.upDown1, 4);

  // Column 1: 1 - 3/10. Column 2: the float mean of 0.6 and 0.5, 0.550000012. Column 3: 0.4.
  // Column 4: its only ink lies above the band. Column 5: the bottom row, 1/10.
  EXPECT_EQ(testsupport::ReadWholeFile(path),
            "3 \r\n6 \r\n0 \r\n0.7 \r\n0.55 \r\n0.4 \r\n0 \r\n0.1 \r\n");
}

}  // namespace
