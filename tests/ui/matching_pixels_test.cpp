// View > Show Matching Pixels in the real main window: which view pixels it tints, fitted and
// zoomed, over the borders drawn on the picture, after Erase, after a new background pick, and
// that turning it off shows the view exactly as before. And the colour test and the tint's colour
// themselves, without a window.
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "scan/Scangr.h"
#include "ui/Un1Kelvara.h"
#include "ui/matching_tint.h"
#include "ui/picture_view.h"
#include "window_driver.h"
#include "workspace/workspace.h"

namespace {

using uitest::Click;
using uitest::ClickButton;
using uitest::PointShowingPixel;
using uitest::ShownPixelOf;

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr gfx::Colour kGrey = 0x808080u;  // 3 * 128^2 = 49152 from black
constexpr int kGridRow = 330;
constexpr QRgb kPaper = qRgb(255, 255, 255);
constexpr QRgb kBorderGreen = qRgb(0, 0x80, 0);

int WaveRow(int x) { return 120 + static_cast<int>(std::lround(60.0 * std::sin(x / 70.0))); }

// White paper, a black wave three rows thick whose top row is WaveRow(x), and a grey grid line
// across the whole width at kGridRow.
gfx::Bitmap WaveAndGrid() {
  gfx::Bitmap page(kWidth, kHeight, gfx::clWhite);
  for (int x = 0; x < kWidth; ++x) {
    for (int t = 0; t < 3; ++t) page.SetPixel(x, WaveRow(x) + t, gfx::clBlack);
    page.SetPixel(x, kGridRow, kGrey);
  }
  return page;
}

QRgb ToShown(gfx::Colour c) { return qRgb(gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c)); }

int CountOf(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace

class MatchingPixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void theColourTestIsTheScansAtItsBoundary_data();
  void theColourTestIsTheScansAtItsBoundary();
  void theTintStandsOutFromTheLineColour();
  void tintsLinePixelsNotPaperNorOverlaysFittedAndZoomed();
  void followsTheBackgroundPickAndErase();
  void nothingIsTintedBeforeALineColour();

 private:
  ui::TForm1& Form() { return *form_; }
  workspace::Workspace& Work() { return form_->Work(); }
  // Loads the wave, places the pointer square over its crest and picks black and white there.
  void LoadAndPickColours();
  // What the view paints now.
  QImage Painted() { return Form().Image1->grab().toImage(); }
  // The colour painted where picture pixel `pixel` is shown (the view scrolls to it if needed).
  QRgb PaintedAt(gfx::Point pixel);

  std::unique_ptr<ui::TForm1> form_;
  QTemporaryDir dir_;
};

void MatchingPixelsTest::init() {
  QVERIFY(dir_.isValid());
  form_ = uitest::ActiveWindow();
  QVERIFY(form_);
}

void MatchingPixelsTest::cleanup() { form_.reset(); }

void MatchingPixelsTest::LoadAndPickColours() {
  ui::TForm1& f = Form();
  uitest::LoadPicture(f, uitest::WritePicture(dir_.filePath("wave.bmp"), WaveAndGrid()));
  f.Fit1->trigger();
  // The pointer square (10 x 10 at the track bar's 5) from four rows above the crest.
  const gfx::Point corner{300, WaveRow(300) - 4};
  const std::optional<QPoint> at = PointShowingPixel(*f.Image1, corner);
  QVERIFY(at);
  Click(f.Image1, *at, Qt::RightButton);
  QCOMPARE(Work().State().PointerPos, corner);
  const std::optional<QPoint> line = ShownPixelOf(*f.Image2, qRgb(0, 0, 0));
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, kPaper);
  QVERIFY(line && paper);
  Click(f.Image2, *line, Qt::LeftButton);
  Click(f.Image2, *paper, Qt::RightButton);
  QCOMPARE(Work().State().Threshold, 5 * 195075 / 10);  // grey is well inside it
}

QRgb MatchingPixelsTest::PaintedAt(gfx::Point pixel) {
  ui::PictureView& view = *Form().Image1;
  // The middle of the view pixels whose picture pixels include `pixel` (one of them when
  // reduced), in the viewport's device pixels, which offscreen are the widget's pixels.
  const auto middle = [&view](int p, int s0, int sw, int c0, int cw) {
    const int last = ui::ViewEdgeOf(p + 1, s0, sw, c0, cw) - 1;
    return (std::min(ui::ViewEdgeOf(p, s0, sw, c0, cw), last) + last) / 2;
  };
  const auto at = [&] {
    const gfx::Rect& c = view.Placement().content;
    const gfx::Rect& s = view.Placement().source;
    return QPoint(middle(pixel.x, s.left, s.Width(), c.left, c.Width()),
                  middle(pixel.y, s.top, s.Height(), c.top, c.Height()));
  };
  QPoint point = at();
  const gfx::Size viewport = view.ViewportSize();
  if (point.x() < 0 || point.y() < 0 || point.x() >= viewport.width ||
      point.y() >= viewport.height) {
    const gfx::Point scroll = view.ScrollPosition();
    view.ScrollTo(
        {scroll.x + point.x() - viewport.width / 2, scroll.y + point.y() - viewport.height / 2});
    point = at();
  }
  return Painted().pixel(point);
}

void MatchingPixelsTest::theColourTestIsTheScansAtItsBoundary_data() {
  QTest::addColumn<gfx::Colour>("colour");
  QTest::addColumn<int>("limit");
  QTest::addColumn<bool>("passes");
  // Line colour (10, 20, 30) throughout.
  QTest::newRow("the line colour itself, limit 1") << gfx::MakeColour(10, 20, 30) << 1 << true;
  QTest::newRow("the line colour itself, limit 0") << gfx::MakeColour(10, 20, 30) << 0 << false;
  // 3^2 + 4^2 + 12^2 = 169.
  QTest::newRow("distance just below") << gfx::MakeColour(13, 24, 42) << 170 << true;
  QTest::newRow("distance equal to the limit") << gfx::MakeColour(13, 24, 42) << 169 << false;
  QTest::newRow("below in the other direction") << gfx::MakeColour(7, 16, 18) << 170 << true;
  QTest::newRow("equal in the other direction") << gfx::MakeColour(7, 16, 18) << 169 << false;
  // 245^2 + 235^2 + 225^2 = 165875: channels far apart do not overflow.
  QTest::newRow("white, just below") << gfx::clWhite << 165876 << true;
  QTest::newRow("white, equal") << gfx::clWhite << 165875 << false;
  QTest::newRow("a negative limit") << gfx::MakeColour(10, 20, 30) << -5 << false;
}

void MatchingPixelsTest::theColourTestIsTheScansAtItsBoundary() {
  QFETCH(gfx::Colour, colour);
  QFETCH(int, limit);
  QFETCH(bool, passes);
  const scan::LineMatch test{10, 20, 30, limit};
  gfx::Bitmap one(1, 1, colour);
  QCOMPARE(scan::IsLinePixel(0, 0, one, 10, 20, 30, limit), passes);
  QCOMPARE(test.Passes(colour), passes);
  // The row function, over a row long enough for a vector loop and its tail: every pixel of
  // the colour is tinted or none, except where the view shows another colour (an overlay).
  constexpr int n = 37;
  constexpr std::uint32_t tint = 0xFFAA00AAu;
  const std::vector<gfx::Colour> tested(n, colour);
  std::vector<std::uint32_t> image(n), out(n);
  for (int k = 0; k < n; ++k) image[k] = 0xFF000000u | static_cast<std::uint32_t>(k);
  for (int overlay = -1; overlay < n; ++overlay) {
    std::vector<gfx::Colour> shown = tested;
    if (overlay >= 0) shown[overlay] = colour ^ 0x010000u;
    ui::TintRow(tested.data(), shown.data(), image.data(), out.data(), n, test, tint);
    for (int k = 0; k < n; ++k) QCOMPARE(out[k], passes && k != overlay ? tint : image[k]);
  }
}

void MatchingPixelsTest::theTintStandsOutFromTheLineColour() {
  // Whatever the ink, the tint is far from it and from white paper.
  const gfx::Colour inks[] = {gfx::clBlack,
                              gfx::MakeColour(128, 128, 128),
                              gfx::MakeColour(0, 0, 255),
                              gfx::MakeColour(255, 0, 0),
                              gfx::MakeColour(0, 128, 0),
                              gfx::MakeColour(255, 0, 255),
                              gfx::MakeColour(255, 128, 0),
                              gfx::MakeColour(0, 80, 255),
                              gfx::clWhite};
  for (const gfx::Colour ink : inks) {
    const gfx::Colour tint = ui::TintColourFor(ink);
    QVERIFY2(gfx::SquaredColourDistance(tint, ink) >= 3 * 128 * 128 / 2,
             qPrintable(QString::number(ink, 16)));
    QVERIFY(gfx::SquaredColourDistance(tint, gfx::clWhite) >= 2 * 128 * 128);
  }
}

void MatchingPixelsTest::tintsLinePixelsNotPaperNorOverlaysFittedAndZoomed() {
  ui::TForm1& f = Form();
  LoadAndPickColours();
  QVERIFY(!f.ShowMatchingPixels1->isChecked());
  // The borders are green overlays in the display copy, and green passes a test against black
  // ink at this threshold (128^2): were the test to read the display copy, they would be tinted.
  ClickButton(f.Button2);
  for (const gfx::Point p : {gfx::Point{20, 20}, gfx::Point{590, 20}}) {
    const std::optional<QPoint> at = PointShowingPixel(*f.Image1, p);
    QVERIFY(at);
    Click(f.Image1, *at);
  }
  QVERIFY(Work().State().TopDefined);
  const QImage before = Painted();
  const int green = CountOf(before, kBorderGreen);
  QVERIFY(green > 100);

  f.ShowMatchingPixels1->trigger();
  QVERIFY(f.ShowMatchingPixels1->isChecked() && f.Image1->ShowsMatchingPixels());
  const QRgb tint = ToShown(ui::TintColourFor(gfx::clBlack));
  QCOMPARE(f.Image1->Mode(), ui::ViewMode::Fit);
  QVERIFY(f.Image1->Zoom() < 1);
  const QImage tinted = Painted();
  QCOMPARE(CountOf(tinted, kBorderGreen), green);
  QCOMPARE(PaintedAt({150, WaveRow(150) + 1}), tint);
  QCOMPARE(PaintedAt({150, kGridRow}), tint);
  QCOMPARE(PaintedAt({150, 380}), kPaper);
  // Only the pixels showing ink changed, and every one of them to the tint.
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      if (tinted.pixel(x, y) == before.pixel(x, y)) continue;
      QCOMPARE(tinted.pixel(x, y), tint);
      QVERIFY(qRed(before.pixel(x, y)) < 160 && qGreen(before.pixel(x, y)) < 160);
    }
  }

  f.ShowMatchingPixels1->trigger();
  QCOMPARE(Painted(), before);

  // At 2 x every picture pixel is tested as it is.
  f.ShowMatchingPixels1->trigger();
  uitest::ShowZoomed(*f.Image1, 2);
  QCOMPARE(PaintedAt({450, WaveRow(450)}), tint);
  QCOMPARE(PaintedAt({450, WaveRow(450) + 2}), tint);
  QCOMPARE(PaintedAt({450, WaveRow(450) + 3}), kPaper);
  QCOMPARE(PaintedAt({450, kGridRow}), tint);
  QCOMPARE(PaintedAt({451, kGridRow + 1}), kPaper);
  // The border at the top left, where it crosses no ink, keeps its green.
  QCOMPARE(PaintedAt({20, 20}), kBorderGreen);
  // Scrolling moves the tint with the picture and tests only the pixels coming into view: each
  // step shows what the whole view tested afresh shows.
  f.Image1->ScrollTo({700, 500});
  for (const gfx::Point step :
       {gfx::Point{37, 23}, gfx::Point{-60, 0}, gfx::Point{0, -120}, gfx::Point{200, 90}}) {
    const gfx::Point at = f.Image1->ScrollPosition();
    f.Image1->ScrollTo({at.x + step.x, at.y + step.y});
    const QImage scrolled = Painted();
    f.Image1->ShowMatchingPixels(false);
    f.Image1->ShowMatchingPixels(true);
    QCOMPARE(scrolled, Painted());
  }
  const QImage zoomedTinted = Painted();
  f.ShowMatchingPixels1->trigger();
  const QImage zoomedPlain = Painted();
  QVERIFY(zoomedTinted != zoomedPlain);
  const QImage& view = f.Image1->ViewImage();
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x) QCOMPARE(zoomedPlain.pixel(x, y), view.pixel(x, y));
}

void MatchingPixelsTest::followsTheBackgroundPickAndErase() {
  ui::TForm1& f = Form();
  LoadAndPickColours();
  f.ShowMatchingPixels1->trigger();
  const QRgb tint = ToShown(ui::TintColourFor(gfx::clBlack));
  QCOMPARE(PaintedAt({150, kGridRow}), tint);

  // A lower factor shows only once the background is picked again: 2 * 195075 / 10 = 39015,
  // below the grey's 49152.
  uitest::TypeThresholdFactor(Form(), "2");
  QCOMPARE(PaintedAt({150, kGridRow}), tint);
  const std::optional<QPoint> paper = ShownPixelOf(*f.Image2, kPaper);
  QVERIFY(paper);
  Click(f.Image2, *paper, Qt::RightButton);
  QCOMPARE(Work().State().Threshold, 39015);
  QCOMPARE(PaintedAt({150, kGridRow}), ToShown(kGrey));
  QCOMPARE(PaintedAt({150, WaveRow(150) + 1}), tint);

  // Erase paints the pointer square with the paper at its corner inside a black frame: the ink
  // inside is no longer tinted, the frame is.
  const gfx::Rect square = Work().PointerSquare();
  const int x = square.left + square.Width() / 2;
  QVERIFY(WaveRow(x) > square.top && WaveRow(x) + 2 < square.bottom - 1);
  QCOMPARE(PaintedAt({x, WaveRow(x) + 1}), tint);
  f.Erase1->trigger();
  QCOMPARE(PaintedAt({x, WaveRow(x) + 1}), kPaper);
  uitest::ShowZoomed(*f.Image1, 4);
  QCOMPARE(PaintedAt({x, WaveRow(x) + 1}), kPaper);
  QCOMPARE(PaintedAt({x, square.top}), tint);
}

void MatchingPixelsTest::nothingIsTintedBeforeALineColour() {
  ui::TForm1& f = Form();
  uitest::LoadPicture(f, uitest::WritePicture(dir_.filePath("wave.bmp"), WaveAndGrid()));
  f.Fit1->trigger();
  const QImage before = Painted();
  f.ShowMatchingPixels1->trigger();
  QCOMPARE(Painted(), before);
  // A background pick alone defines no test either.
  Click(f.Image2, {5, 5}, Qt::RightButton);
  QCOMPARE(Painted(), before);
}

QTEST_MAIN(MatchingPixelsTest)
#include "matching_pixels_test.moc"
