// Tests of the picture view: colours, reduction and enlargement, partial updates, resizing and
// the empty view, on tiny bitmaps whose expected view pixels can be read in the test.
#include "ui/picture_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/stretch.h"

namespace {

using gfx::Bitmap;
using gfx::Colour;
using gfx::Rect;

constexpr Colour kRed = 0x0000FFu;
constexpr Colour kBlue = 0xFF0000u;

// What the view must show for a picture colour, as Qt writes it.
QRgb Shown(Colour c) { return qRgb(gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c)); }

// A shown, top-level view of the given size.
struct ShownView {
  ShownView(int width, int height) {
    view.resize(width, height);
    view.show();
  }
  ui::PictureView view;
};

// Checks both the view image and what the widget actually paints against `expected(x, y)`.
template <typename Expected>
void ExpectViewPixels(ui::PictureView& view, Expected expected) {
  const QImage painted = view.grab().toImage();
  const QImage& image = view.ViewImage();
  ASSERT_EQ(image.size(), view.size());
  ASSERT_EQ(painted.size(), view.size());
  for (int y = 0; y < view.height(); ++y) {
    for (int x = 0; x < view.width(); ++x) {
      const QRgb want = Shown(expected(x, y));
      EXPECT_EQ(image.pixel(x, y), want) << "view image at " << x << "," << y;
      EXPECT_EQ(painted.pixel(x, y), want) << "painted at " << x << "," << y;
    }
  }
}

TEST(PictureViewTest, ShowsColoursAtOneToOneAndEnlargedSharp) {
  Bitmap picture(3, 1, gfx::clWhite);
  const Colour colours[] = {kRed, gfx::clLime, kBlue};
  for (int x = 0; x < 3; ++x) picture.SetPixel(x, 0, colours[x]);

  ShownView shown(3, 1);
  shown.view.SetPicture(&picture);
  ExpectViewPixels(shown.view, [&](int x, int) { return colours[x]; });

  // Enlarging the widget restretches: each picture pixel becomes a sharp 3 x 3 block.
  shown.view.resize(9, 3);
  ExpectViewPixels(shown.view, [&](int x, int) { return colours[x / 3]; });
}

TEST(PictureViewTest, ShowsAPointerFramePictureUnscaled) {
  Bitmap picture(128, 128, gfx::clWhite);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) picture.SetPixel(x, y, gfx::MakeColour(x, y, x ^ y));

  ShownView shown(128, 128);
  shown.view.SetPicture(&picture);
  ExpectViewPixels(shown.view, [&](int x, int y) { return picture.Pixel(x, y); });
}

TEST(PictureViewTest, ThinLinesSurviveATenfoldReduction) {
  struct Case {
    Colour line;
    const char* name;
  };
  for (const Case& c :
       {Case{gfx::clBlack, "black"}, Case{gfx::clGreen, "green"}, Case{gfx::clLime, "lime"}}) {
    SCOPED_TRACE(c.name);
    Bitmap picture(100, 100, gfx::clWhite);
    for (int i = 0; i < 100; ++i) {
      picture.SetPixel(37, i, c.line);  // a column: view column 3
      picture.SetPixel(i, 52, c.line);  // a row: view row 5
    }
    ShownView shown(10, 10);
    shown.view.SetPicture(&picture);
    ExpectViewPixels(shown.view,
                     [&](int x, int y) { return x == 3 || y == 5 ? c.line : gfx::clWhite; });
  }
}

TEST(PictureViewTest, PictureChangedRecomputesOnlyTheCoveredViewPixels) {
  struct Case {
    int pictureSide, viewSide;
    // Two picture pixels changed; only the first is reported.
    gfx::Point reported, unreported;
    // The view pixels that must show the reported change.
    Rect covered;
  };
  const Case cases[] = {
      {20, 10, {3, 3}, {15, 15}, {1, 1, 2, 2}},  // reduced: 2 x 2 picture pixels per view pixel
      {3, 9, {1, 1}, {2, 0}, {3, 3, 6, 6}},      // enlarged: one picture pixel is a 3 x 3 block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictureSide);
    Bitmap picture(c.pictureSide, c.pictureSide, gfx::clWhite);
    ShownView shown(c.viewSide, c.viewSide);
    shown.view.SetPicture(&picture);

    picture.SetPixel(c.reported.x, c.reported.y, gfx::clBlack);
    picture.SetPixel(c.unreported.x, c.unreported.y, gfx::clBlack);
    const std::vector<Rect> changed{
        Rect{c.reported.x, c.reported.y, c.reported.x + 1, c.reported.y + 1}};
    shown.view.PictureChanged(changed);

    ExpectViewPixels(shown.view, [&](int x, int y) {
      const bool inside =
          x >= c.covered.left && x < c.covered.right && y >= c.covered.top && y < c.covered.bottom;
      return inside ? gfx::clBlack : gfx::clWhite;
    });
  }
}

TEST(PictureViewTest, ResizingRestretchesFromThePicture) {
  Bitmap picture(4, 4, gfx::clWhite);
  ShownView shown(4, 4);
  shown.view.SetPicture(&picture);

  // A change nobody reported still shows after a resize: the view is rebuilt from the bitmap,
  // not scaled from the old view image.
  picture.SetPixel(2, 1, kRed);
  shown.view.resize(8, 2);
  ExpectViewPixels(shown.view, [&](int x, int y) {
    // View row 0 ANDs picture rows 0 and 1, so white & red shows red.
    return x / 2 == 2 && y == 0 ? kRed : gfx::clWhite;
  });
}

TEST(PictureViewTest, AHugeReductionSplitIntoBandsEqualsOneStretch) {
  // Big enough that the view computes it in bands of rows side by side.
  Bitmap picture = Bitmap::Uninitialised(4001, 3001);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) {
    state = state * 1664525u + 1013904223u;
    picture.Data()[i] = (state >> 8) | 0x00F0F0F0u;  // light, so AND keeps some variety
  }
  ShownView shown(97, 61);
  shown.view.SetPicture(&picture);

  Bitmap expected(97, 61, gfx::clBlack);
  gfx::StretchCopy(expected, expected.Bounds(), picture, picture.Bounds(), expected.Bounds());
  ExpectViewPixels(shown.view, [&](int x, int y) { return expected.Pixel(x, y); });
}

TEST(PictureViewTest, NoPictureShowsTheWindowColour) {
  Bitmap picture(2, 2, kRed);
  const Bitmap empty;
  for (const Bitmap* shownPicture : {static_cast<const Bitmap*>(nullptr), &empty}) {
    ShownView shown(5, 4);
    shown.view.SetPicture(&picture);
    shown.view.SetPicture(shownPicture);
    shown.view.PictureChanged(std::vector<Rect>{Rect{0, 0, 2, 2}});  // ignored

    EXPECT_TRUE(shown.view.ViewImage().isNull());
    const QImage painted = shown.view.grab().toImage();
    const QRgb face = shown.view.palette().window().color().rgb();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(painted.pixel(x, y), face) << x << "," << y;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Listing the tests at build time runs this binary too, with no display to connect to.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
