// Tests of the picture view: colours, reduction and enlargement, partial updates, resizing and
// the empty view, on tiny bitmaps whose expected view pixels can be read in the test.
#include "ui/picture_view.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cstdint>
#include <functional>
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

// The first pixel where the view image or what the widget paints differs from
// `expected(x, y)`, in words; empty when every pixel matches, so that a test compares it with
// the empty string and a failure shows the difference.
QString ViewPixelsDiffer(ui::PictureView& view, const std::function<Colour(int, int)>& expected) {
  const QImage painted = view.grab().toImage();
  const QImage& image = view.ViewImage();
  if (image.size() != view.size() || painted.size() != view.size()) {
    return QStringLiteral("the images do not have the view's size");
  }
  for (int y = 0; y < view.height(); ++y) {
    for (int x = 0; x < view.width(); ++x) {
      const QRgb want = Shown(expected(x, y));
      if (image.pixel(x, y) != want || painted.pixel(x, y) != want) {
        return QStringLiteral("at %1,%2: view image %3, painted %4, expected %5")
            .arg(x)
            .arg(y)
            .arg(image.pixel(x, y), 8, 16)
            .arg(painted.pixel(x, y), 8, 16)
            .arg(want, 8, 16);
      }
    }
  }
  return {};
}

}  // namespace

class PictureViewTest : public QObject {
  Q_OBJECT

 private slots:
  void showsColoursAtOneToOneAndEnlargedSharp();
  void showsAPointerFramePictureUnscaled();
  void thinLinesSurviveATenfoldReduction_data();
  void thinLinesSurviveATenfoldReduction();
  void pictureChangedRecomputesOnlyTheCoveredViewPixels_data();
  void pictureChangedRecomputesOnlyTheCoveredViewPixels();
  void resizingRestretchesFromThePicture();
  void aHugeReductionSplitIntoBandsEqualsOneStretch();
  void noPictureShowsTheWindowColour();
};

void PictureViewTest::showsColoursAtOneToOneAndEnlargedSharp() {
  Bitmap picture(3, 1, gfx::clWhite);
  const Colour colours[] = {kRed, gfx::clLime, kBlue};
  for (int x = 0; x < 3; ++x) picture.SetPixel(x, 0, colours[x]);

  ShownView shown(3, 1);
  shown.view.SetPicture(&picture);
  QCOMPARE(ViewPixelsDiffer(shown.view, [&](int x, int) { return colours[x]; }), QString());

  // Enlarging the widget restretches: each picture pixel becomes a sharp 3 x 3 block.
  shown.view.resize(9, 3);
  QCOMPARE(ViewPixelsDiffer(shown.view, [&](int x, int) { return colours[x / 3]; }), QString());
}

void PictureViewTest::showsAPointerFramePictureUnscaled() {
  Bitmap picture(128, 128, gfx::clWhite);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) picture.SetPixel(x, y, gfx::MakeColour(x, y, x ^ y));

  ShownView shown(128, 128);
  shown.view.SetPicture(&picture);
  QCOMPARE(ViewPixelsDiffer(shown.view, [&](int x, int y) { return picture.Pixel(x, y); }),
           QString());
}

void PictureViewTest::thinLinesSurviveATenfoldReduction_data() {
  QTest::addColumn<Colour>("line");
  QTest::newRow("black") << gfx::clBlack;
  QTest::newRow("green") << gfx::clGreen;
  QTest::newRow("lime") << gfx::clLime;
}

void PictureViewTest::thinLinesSurviveATenfoldReduction() {
  QFETCH(Colour, line);
  Bitmap picture(100, 100, gfx::clWhite);
  for (int i = 0; i < 100; ++i) {
    picture.SetPixel(37, i, line);  // a column: view column 3
    picture.SetPixel(i, 52, line);  // a row: view row 5
  }
  ShownView shown(10, 10);
  shown.view.SetPicture(&picture);
  QCOMPARE(ViewPixelsDiffer(shown.view,
                            [&](int x, int y) { return x == 3 || y == 5 ? line : gfx::clWhite; }),
           QString());
}

void PictureViewTest::pictureChangedRecomputesOnlyTheCoveredViewPixels_data() {
  // Two picture pixels change; only the first is reported. `covered` holds the view pixels that
  // must show the reported change.
  QTest::addColumn<int>("pictureSide");
  QTest::addColumn<int>("viewSide");
  QTest::addColumn<QPoint>("reported");
  QTest::addColumn<QPoint>("unreported");
  QTest::addColumn<QRect>("covered");
  QTest::newRow("reduced: 2 x 2 picture pixels per view pixel")
      << 20 << 10 << QPoint(3, 3) << QPoint(15, 15) << QRect(1, 1, 1, 1);
  QTest::newRow("enlarged: one picture pixel is a 3 x 3 block")
      << 3 << 9 << QPoint(1, 1) << QPoint(2, 0) << QRect(3, 3, 3, 3);
}

void PictureViewTest::pictureChangedRecomputesOnlyTheCoveredViewPixels() {
  QFETCH(int, pictureSide);
  QFETCH(int, viewSide);
  QFETCH(QPoint, reported);
  QFETCH(QPoint, unreported);
  QFETCH(QRect, covered);
  Bitmap picture(pictureSide, pictureSide, gfx::clWhite);
  ShownView shown(viewSide, viewSide);
  shown.view.SetPicture(&picture);

  picture.SetPixel(reported.x(), reported.y(), gfx::clBlack);
  picture.SetPixel(unreported.x(), unreported.y(), gfx::clBlack);
  const std::vector<Rect> changed{
      Rect{reported.x(), reported.y(), reported.x() + 1, reported.y() + 1}};
  shown.view.PictureChanged(changed);

  QCOMPARE(ViewPixelsDiffer(
               shown.view,
               [&](int x, int y) { return covered.contains(x, y) ? gfx::clBlack : gfx::clWhite; }),
           QString());
}

void PictureViewTest::resizingRestretchesFromThePicture() {
  Bitmap picture(4, 4, gfx::clWhite);
  ShownView shown(4, 4);
  shown.view.SetPicture(&picture);

  // A change nobody reported still shows after a resize: the view is rebuilt from the bitmap,
  // not scaled from the old view image.
  picture.SetPixel(2, 1, kRed);
  shown.view.resize(8, 2);
  QCOMPARE(ViewPixelsDiffer(shown.view,
                            [&](int x, int y) {
                              // View row 0 ANDs picture rows 0 and 1, so white & red shows red.
                              return x / 2 == 2 && y == 0 ? kRed : gfx::clWhite;
                            }),
           QString());
}

void PictureViewTest::aHugeReductionSplitIntoBandsEqualsOneStretch() {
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
  QCOMPARE(ViewPixelsDiffer(shown.view, [&](int x, int y) { return expected.Pixel(x, y); }),
           QString());
}

void PictureViewTest::noPictureShowsTheWindowColour() {
  Bitmap picture(2, 2, kRed);
  const Bitmap empty;
  for (const Bitmap* shownPicture : {static_cast<const Bitmap*>(nullptr), &empty}) {
    ShownView shown(5, 4);
    shown.view.SetPicture(&picture);
    shown.view.SetPicture(shownPicture);
    shown.view.PictureChanged(std::vector<Rect>{Rect{0, 0, 2, 2}});  // ignored

    QVERIFY(shown.view.ViewImage().isNull());
    const QImage painted = shown.view.grab().toImage();
    const QRgb face = shown.view.palette().window().color().rgb();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) QCOMPARE(painted.pixel(x, y), face);
  }
}

QTEST_MAIN(PictureViewTest)
#include "picture_view_test.moc"
