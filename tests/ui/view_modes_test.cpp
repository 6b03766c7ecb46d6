// The picture view's modes against their definitions: for a table of pictures, window sizes,
// zooms and scroll positions, every view pixel shows what the mode says (the AND of the picture
// pixels it covers, each picture pixel a block above zoom 1, the window's face in the margin),
// and a click there acts on the picture pixel the mode says, reached by scrolling step by step or
// in one jump. The pointer square's outline is drawn over the view, never into its image.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "ui/picture_view.h"
#include "ui/view_placement.h"

namespace {

using gfx::Bitmap;
using gfx::Colour;
using ui::ViewMode;

// Every pixel its own colour: x in the low 12 bits, y in the next 12.
Colour PatternColour(int x, int y) { return static_cast<Colour>(x) | static_cast<Colour>(y) << 12; }
Bitmap PatternPicture(int width, int height) {
  Bitmap picture(width, height, gfx::clBlack);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, PatternColour(x, y));
  return picture;
}

QRgb Shown(Colour c) { return qRgb(gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c)); }

// One direction of a mode, by its definition: where the picture starts in the viewport, how
// many view pixels it takes, and how many picture pixels those cover (more than the picture
// below zoom 1, where the last block reaches beyond it).
struct Axis {
  int start;
  int length;
  int sourceLength;
};

Axis AxisOf(ViewMode mode, int step, int picture, int viewport, int scroll, double fitScale) {
  int length = viewport;
  int source = picture;
  if (mode == ViewMode::Fit) {
    length = std::clamp(static_cast<int>(std::lround(picture * fitScale)), 1, viewport);
  } else if (mode == ViewMode::Zoom && step >= 0) {
    length = picture << step;
  } else if (mode == ViewMode::Zoom) {
    const int block = 1 << -step;
    length = (picture + block - 1) / block;
    source = length * block;
  }
  if (mode == ViewMode::Stretch) return {0, viewport, picture};
  const int start =
      length <= viewport ? (viewport - length) / 2 : -std::clamp(scroll, 0, length - viewport);
  return {start, length, source};
}

// The picture pixels view pixel d of an axis reads: [first, end).
std::pair<int, int> SourceSpan(const Axis& a, int d) {
  const auto at = [&](int i) {
    return static_cast<int>(static_cast<std::int64_t>(i) * a.sourceLength / a.length);
  };
  const int first = at(d - a.start);
  return {first, std::max(at(d - a.start + 1), first + 1)};
}

struct Case {
  int pictureWidth, pictureHeight;
  int viewWidth, viewHeight;
  ViewMode mode;
  int step;
  int scrollX, scrollY;
};

}  // namespace

Q_DECLARE_METATYPE(Case)

class ViewModesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyViewPixelAsTheModeDefinesIt_data();
  void everyViewPixelAsTheModeDefinesIt();
  void zoomKeepsThePointUnderTheMouse();
  void zoomStepsAreClampedPowersOfTwo();
  void thePointerSquareIsDrawnOverTheViewImage();
  void stretchKeepsTheGivenClickMapping();
  void wheelAndMiddleButtonMoveThePicture();
};

void ViewModesTest::everyViewPixelAsTheModeDefinesIt_data() {
  QTest::addColumn<Case>("c");
  const ViewMode fit = ViewMode::Fit;
  const ViewMode zoom = ViewMode::Zoom;
  QTest::newRow("fit wide picture, tall window") << Case{30, 10, 60, 90, fit, 0, 0, 0};
  QTest::newRow("fit tall picture, wide window") << Case{7, 40, 100, 60, fit, 0, 0, 0};
  QTest::newRow("fit reduces") << Case{250, 170, 90, 70, fit, 0, 0, 0};
  QTest::newRow("actual size, centred") << Case{30, 20, 100, 80, zoom, 0, 0, 0};
  QTest::newRow("zoom 4, scrolled both ways") << Case{30, 20, 70, 50, zoom, 2, 17, 33};
  QTest::newRow("zoom 32, scrolled to the far end") << Case{12, 9, 90, 70, zoom, 5, 100000, 100000};
  QTest::newRow("zoom 2, wider than the window only") << Case{60, 10, 80, 90, zoom, 1, 9, 0};
  QTest::newRow("zoom 1/2, odd sizes") << Case{31, 23, 40, 40, zoom, -1, 0, 0};
  QTest::newRow("zoom 1/4, scrolled") << Case{250, 170, 40, 30, zoom, -2, 11, 5};
  QTest::newRow("zoom 1/64") << Case{250, 170, 40, 30, zoom, -6, 0, 0};
}

void ViewModesTest::everyViewPixelAsTheModeDefinesIt() {
  QFETCH(Case, c);
  const Bitmap picture = PatternPicture(c.pictureWidth, c.pictureHeight);
  ui::PictureView view;
  view.resize(c.viewWidth, c.viewHeight);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetPicture(&picture);
  if (c.mode == ViewMode::Fit) {
    view.FitToWindow();
  } else {
    view.ActualSize();
    for (int i = 0; i < c.step; ++i) view.ZoomIn();
    for (int i = 0; i > c.step; --i) view.ZoomOut();
  }
  QCOMPARE(view.Mode(), c.mode);
  // Scrolled there step by step from elsewhere, so that moved pixels and new ones both count.
  view.ScrollTo({c.scrollX / 3, c.scrollY + 7});
  for (int i = 1; i <= 4; ++i) view.ScrollTo({c.scrollX * i / 4, c.scrollY * i / 4});

  // The scroll bars by their definition: one where the picture is larger than the room left.
  const int extent = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
  int viewportWidth = c.viewWidth;
  int viewportHeight = c.viewHeight;
  if (c.mode == ViewMode::Zoom) {
    for (int round = 0; round < 2; ++round) {
      const bool wide =
          AxisOf(c.mode, c.step, c.pictureWidth, viewportWidth, 0, 0).length > viewportWidth;
      const bool tall =
          AxisOf(c.mode, c.step, c.pictureHeight, viewportHeight, 0, 0).length > viewportHeight;
      viewportWidth = c.viewWidth - (tall ? extent : 0);
      viewportHeight = c.viewHeight - (wide ? extent : 0);
    }
  }
  QCOMPARE(view.ViewportSize(), (gfx::Size{viewportWidth, viewportHeight}));
  const double fitScale = std::min(static_cast<double>(viewportWidth) / c.pictureWidth,
                                   static_cast<double>(viewportHeight) / c.pictureHeight);
  const Axis ax = AxisOf(c.mode, c.step, c.pictureWidth, viewportWidth, c.scrollX, fitScale);
  const Axis ay = AxisOf(c.mode, c.step, c.pictureHeight, viewportHeight, c.scrollY, fitScale);

  const QImage& image = view.ViewImage();
  QCOMPARE(image.size(), QSize(viewportWidth, viewportHeight));
  const QRgb face = view.palette().color(QPalette::Window).rgb();
  for (int y = 0; y < viewportHeight; ++y) {
    for (int x = 0; x < viewportWidth; ++x) {
      const bool inside =
          x >= ax.start && x < ax.start + ax.length && y >= ay.start && y < ay.start + ay.length;
      std::optional<gfx::Point> expectedPixel;
      QRgb expected = face;
      if (inside) {
        const auto [x0, x1] = SourceSpan(ax, x);
        const auto [y0, y1] = SourceSpan(ay, y);
        Colour all = 0xFFFFFFu;
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx)
            all &= picture.Contains(sx, sy) ? picture.Pixel(sx, sy) : 0xFFFFFFu;
        expected = Shown(all);
        if (x0 < c.pictureWidth && y0 < c.pictureHeight) expectedPixel = gfx::Point{x0, y0};
      }
      if (image.pixel(x, y) != expected || view.PicturePointAt({x, y}) != expectedPixel) {
        QFAIL(qPrintable(QStringLiteral("view pixel %1,%2: shows %3, expected %4")
                             .arg(x)
                             .arg(y)
                             .arg(image.pixel(x, y), 8, 16)
                             .arg(expected, 8, 16)));
      }
    }
  }
  // The scroll bars, where there are any, are no part of the picture.
  QCOMPARE(view.PicturePointAt({viewportWidth, 0}), std::nullopt);
  QCOMPARE(view.PicturePointAt({0, viewportHeight}), std::nullopt);
}

void ViewModesTest::zoomKeepsThePointUnderTheMouse() {
  const Bitmap picture = PatternPicture(200, 150);
  ui::PictureView view;
  view.resize(120, 100);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetPicture(&picture);
  view.ActualSize();
  view.ScrollTo({40, 30});
  const QPoint mouse(31, 47);
  const std::optional<gfx::Point> before = view.PicturePointAt(mouse);
  QVERIFY(before.has_value());
  for (const int steps : {1, 2, -1, -2}) {
    view.ZoomAbout(steps, mouse);
    QCOMPARE(view.PicturePointAt(mouse), before);
  }
  QCOMPARE(view.Zoom(), 1.0);
}

void ViewModesTest::zoomStepsAreClampedPowersOfTwo() {
  const Bitmap picture = PatternPicture(300, 200);
  ui::PictureView view;
  view.resize(150, 120);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetPicture(&picture);
  QCOMPARE(view.Mode(), ViewMode::Stretch);
  QVERIFY(!view.ClicksTakePicturePixels());
  // Fit shows it at 0.5; zooming in from there goes to the next power of two, 1.
  view.FitToWindow();
  QVERIFY(view.ClicksTakePicturePixels());
  QCOMPARE(view.Zoom(), 0.5);
  view.ZoomIn();
  QCOMPARE(view.Zoom(), 1.0);
  for (int i = 0; i < 10; ++i) view.ZoomIn();
  QCOMPARE(view.Zoom(), 32.0);
  for (int i = 0; i < 20; ++i) view.ZoomOut();
  QCOMPARE(view.Zoom(), 1.0 / 64);
  // The mode and zoom stay when another picture is shown.
  const Bitmap other = PatternPicture(40, 30);
  view.SetPicture(&other);
  QCOMPARE(view.Zoom(), 1.0 / 64);
  view.FitToWindow();
  view.SetPicture(&picture);
  QCOMPARE(view.Mode(), ViewMode::Fit);
  QCOMPARE(view.Zoom(), 0.5);
  view.StretchToWindow();
  QVERIFY(!view.ClicksTakePicturePixels());
}

void ViewModesTest::thePointerSquareIsDrawnOverTheViewImage() {
  // A mid-grey picture at zoom 4, centred: the outline shows where the square's edge pixels are.
  const Bitmap picture(20, 15, gfx::MakeColour(128, 128, 128));
  ui::PictureView view;
  view.resize(100, 80);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetPicture(&picture);
  view.ActualSize();
  view.ZoomIn();
  view.ZoomIn();
  const QImage before = view.ViewImage().copy();
  view.SetPointerSquare({3, 2, 6, 5});  // columns and rows 3..5 (and 2..4)
  const QImage painted = view.grab().toImage();
  QCOMPARE(view.ViewImage(), before);
  // The picture starts at (10, 10) of the view; the square covers view pixels 22..33 x 18..29.
  const QRgb grey = qRgb(128, 128, 128);
  for (int i = 22; i < 34; ++i) {
    QVERIFY(painted.pixel(i, 18) != grey);
    QVERIFY(painted.pixel(i, 29) != grey);
  }
  for (int i = 18; i < 30; ++i) {
    QVERIFY(painted.pixel(22, i) != grey);
    QVERIFY(painted.pixel(33, i) != grey);
  }
  QCOMPARE(painted.pixel(21, 18), grey);
  QCOMPARE(painted.pixel(34, 29), grey);
  QCOMPARE(painted.pixel(27, 23), grey);
  // An empty square (a track bar at 0) draws nothing.
  view.SetPointerSquare({3, 2, 3, 2});
  QCOMPARE(view.grab().toImage().pixel(22, 18), grey);
}

void ViewModesTest::stretchKeepsTheGivenClickMapping() {
  const Bitmap picture = PatternPicture(30, 20);
  ui::PictureView view;
  view.resize(60, 40);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetPicture(&picture);
  QCOMPARE(view.PicturePointAt({5, 5}), std::nullopt);
  view.SetStretchMapping([](QPoint p) { return gfx::Point{p.x() * 7, p.y() + 1}; });
  QCOMPARE(view.PicturePointAt({5, 5}), (gfx::Point{35, 6}));
  view.FitToWindow();
  QCOMPARE(view.PicturePointAt({5, 5}), (gfx::Point{2, 2}));
}

namespace {

void Wheel(QWidget& target, QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(QPointF(at), target.mapToGlobal(QPointF(at)), QPoint(),
                    QPoint(0, notches * 120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&target, &event);
}

void Mouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

}  // namespace

void ViewModesTest::wheelAndMiddleButtonMoveThePicture() {
  const Bitmap picture = PatternPicture(300, 200);
  ui::PictureView view;
  view.resize(120, 100);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetPicture(&picture);
  // Stretched (0.4 x), the plain wheel moves nothing; Ctrl+wheel zooms about the mouse, two
  // notches from 0.4 to 0.5, then to 1.
  Wheel(view, {30, 30}, -1, Qt::NoModifier);
  QCOMPARE(view.ScrollPosition(), (gfx::Point{0, 0}));
  Wheel(view, {30, 30}, 2, Qt::ControlModifier);
  QCOMPARE(view.Mode(), ViewMode::Zoom);
  QCOMPARE(view.Zoom(), 1.0);
  view.ScrollTo({0, 0});
  // A notch down scrolls down, with Shift sideways; a notch up back again.
  Wheel(view, {30, 30}, -1, Qt::NoModifier);
  const gfx::Point down = view.ScrollPosition();
  QVERIFY(down.x == 0 && down.y > 0);
  Wheel(view, {30, 30}, -1, Qt::ShiftModifier);
  QVERIFY(view.ScrollPosition().x > 0 && view.ScrollPosition().y == down.y);
  Wheel(view, {30, 30}, 1, Qt::ShiftModifier);
  Wheel(view, {30, 30}, 1, Qt::NoModifier);
  QCOMPARE(view.ScrollPosition(), (gfx::Point{0, 0}));
  // Dragging with the middle button moves the picture with the mouse.
  const std::optional<gfx::Point> grabbed = view.PicturePointAt({60, 50});
  Mouse(view, QEvent::MouseButtonPress, {60, 50}, Qt::MiddleButton, Qt::MiddleButton);
  Mouse(view, QEvent::MouseMove, {40, 35}, Qt::NoButton, Qt::MiddleButton);
  Mouse(view, QEvent::MouseButtonRelease, {40, 35}, Qt::MiddleButton, Qt::NoButton);
  QCOMPARE(view.ScrollPosition(), (gfx::Point{20, 15}));
  QCOMPARE(view.PicturePointAt({40, 35}), grabbed);
  // The scroll bars scroll the same view.
  const QList<QScrollBar*> bars = view.findChildren<QScrollBar*>();
  QCOMPARE(bars.size(), qsizetype{2});
  for (QScrollBar* bar : bars) {
    QVERIFY(bar->isVisible());
    bar->setValue(bar->orientation() == Qt::Horizontal ? 33 : 44);
  }
  QCOMPARE(view.ScrollPosition(), (gfx::Point{33, 44}));
}

QTEST_MAIN(ViewModesTest)
#include "view_modes_test.moc"
