// The picture-point entry points of the picture view's clicks (a zoomed or fitted view turns the
// mouse position into a picture pixel itself) against the view-point ones: the same picture
// points give the same borders, pointer and page file, whatever view size a load recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/fake_window_port.h"
#include "tests/support/test_files.h"
#include "workspace/picture_point.h"
#include "workspace/workspace.h"

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

// A 40 x 30 page: white paper, an inked diagonal curve 2 rows thick.
constexpr gfx::Colour kInk = gfx::MakeColour(20, 40, 200);
gfx::Bitmap CurvePage() {
  gfx::Bitmap page(40, 30, gfx::clWhite);
  for (int x = 0; x < 40; ++x) {
    page.SetPixel(x, 5 + x / 2, kInk);
    page.SetPixel(x, 6 + x / 2, kInk);
  }
  return page;
}

struct Press {
  int X;
  int Y;
  bool shift;
};

// Clicks in view coordinates of a view of 80 x 90 (twice and three times the page); the
// pointer releases come first, then the border presses after New Map, in their order.
constexpr gfx::Size kView{80, 90};
const Press kPointerOnInk{20, 36, false};    // picture (10, 12): ink
const Press kPointerOnPaper{20, 75, false};  // picture (10, 25): paper
const std::vector<Press> kBorderPresses = {
    {1, 3, false},  {40, 15, false}, {79, 40, false}, {0, 70, true},
    {41, 80, true}, {60, 76, true},  {10, 60, true},  {79, 89, true},
};

struct Route {
  const char* name;
  // The view size a load records: the picture-point route must not depend on it.
  gfx::Size recordedView;
  bool picturePoints;
};

class PicturePointEntryTest : public ::testing::TestWithParam<Route> {
 protected:
  // Runs the whole workflow on a fresh workspace along `route`; the page file's bytes.
  std::string PageFileAlong(const Route& route) {
    testsupport::FakeWindowPort port;
    port.image1Client = route.recordedView;
    port.trackBar1 = 40;  // a pointer square of 40 * 30 / 200 = 6 pixels
    port.upDown2 = 3;
    const std::string picture = folder_.File("page.bmp");
    testsupport::WriteFileBytes(picture, testsupport::EncodeBmp24(CurvePage()));
    const std::string page = folder_.File(std::string(route.name) + ".ddp");
    port.openAnswers = {picture};
    port.saveAnswers = {page};
    workspace::Workspace ws(port);
    ws.N2Click();
    const auto release = [&](const Press& p) {
      if (route.picturePoints) {
        ws.Image1PixelMouseUp(MouseButton::Right, {}, PictureOf(p));
      } else {
        ws.Image1MouseUp(MouseButton::Right, {}, p.X, p.Y);
      }
    };
    release(kPointerOnInk);
    ws.Image2MouseUp(MouseButton::Left, {}, 64, 64);
    release(kPointerOnPaper);
    ws.Image2MouseUp(MouseButton::Right, {}, 64, 64);
    ws.Grid1Click();
    for (const Press& p : kBorderPresses) {
      const ShiftState shift{p.shift, false, false};
      if (route.picturePoints) {
        ws.Image1PixelMouseDown(MouseButton::Left, shift, PictureOf(p));
      } else {
        ws.Image1MouseDown(MouseButton::Left, shift, p.X, p.Y);
      }
    }
    ws.Scan1Click();
    ws.Save1Click();
    EXPECT_TRUE(port.messages.empty());
    pointers_.push_back(ws.State().PointerPos);
    borders_.push_back(ws.State().TopBorder);
    borders_.push_back(ws.State().BottomBorder);
    return testsupport::ReadWholeFile(page);
  }

  // The picture point the view point maps to in the 80 x 90 view.
  static gfx::Point PictureOf(const Press& p) {
    return {workspace::MulDivTruncate(p.X, 40, kView.width),
            workspace::MulDivTruncate(p.Y, 30, kView.height)};
  }

  testsupport::TemporaryFolder folder_;
  std::vector<gfx::Point> pointers_;
  std::vector<std::vector<int>> borders_;
};

TEST_P(PicturePointEntryTest, SamePicturePointsGiveTheSamePageFile) {
  const std::string byViewPoints = PageFileAlong({"view", kView, false});
  const std::string byPicturePoints = PageFileAlong(GetParam());
  ASSERT_GT(byViewPoints.size(), 40u);
  EXPECT_EQ(byPicturePoints, byViewPoints);
  EXPECT_EQ(pointers_[1], pointers_[0]);
  EXPECT_EQ(pointers_[0], (gfx::Point{10, 25}));
  EXPECT_EQ(borders_[2], borders_[0]);
  EXPECT_EQ(borders_[3], borders_[1]);
}

INSTANTIATE_TEST_SUITE_P(Routes, PicturePointEntryTest,
                         ::testing::Values(Route{"same_view", kView, true},
                                           Route{"small_view", {7, 13}, true},
                                           Route{"picture_sized_view", {40, 30}, true}),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
