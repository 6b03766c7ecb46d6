// Tests of the picture views on a scaled screen, run at QT_SCALE_FACTOR 1, 1.5 and 2: the view
// image is computed at device pixels (a 1-pixel dark line stays visible), while clicks map in
// logical pixels to the same picture point at every scale, and the pointer frame keeps its
// 128 x 128 picture, enlarged by repeating pixels.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "modal_answerer.h"
#include "tests/support/bmp_writer.h"
#include "ui/Un1Kelvara.h"
#include "ui/picture_view.h"

namespace {

QSize DeviceSize(const QWidget& w) {
  const double ratio = w.devicePixelRatioF();
  return {static_cast<int>(std::lround(w.width() * ratio)),
          static_cast<int>(std::lround(w.height() * ratio))};
}

}  // namespace

class HighDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void viewIsComputedAtDevicePixelsAndKeepsThinLines();
  void clicksMapToTheSamePicturePointAtEveryScale();
};

void HighDpiTest::viewIsComputedAtDevicePixelsAndKeepsThinLines() {
  gfx::Bitmap picture(4470, 4340, gfx::clWhite);
  for (int x = 0; x < 4470; ++x) picture.SetPixel(x, 2001, gfx::clBlack);
  for (int y = 0; y < 4340; ++y) picture.SetPixel(3003, y, gfx::clBlack);
  ui::PictureView view;
  view.resize(447, 434);
  view.show();
  view.SetPicture(&picture);
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const QImage& image = view.ViewImage();
  QCOMPARE(image.size(), DeviceSize(view));
  QCOMPARE(image.devicePixelRatio(), view.devicePixelRatioF());
  // Some device row and some device column are dark all along.
  const auto rowDark = [&](int y) {
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
    return true;
  };
  const auto columnDark = [&](int x) {
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
    return true;
  };
  int darkRows = 0, darkColumns = 0;
  for (int y = 0; y < image.height(); ++y) darkRows += rowDark(y);
  for (int x = 0; x < image.width(); ++x) darkColumns += columnDark(x);
  QCOMPARE(darkRows, 1);
  QCOMPARE(darkColumns, 1);
  // What the widget paints is that image, pixel for pixel.
  const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(painted.size(), image.size());
  QCOMPARE(painted, image.convertToFormat(QImage::Format_RGB32));
}

void HighDpiTest::clicksMapToTheSamePicturePointAtEveryScale() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Twice the view's size each way, so view point (x, y) is picture point (2x, 2y).
  gfx::Bitmap picture(894, 868, gfx::clWhite);
  const QString path = dir.filePath("page.bmp");
  testsupport::WriteFileBytes(QFile::encodeName(path).toStdString(),
                              testsupport::EncodeBmp24(picture));
  ui::TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  {
    uitest::ModalAnswerer answerer;
    answerer.fileAnswers = {path};
    form.N2->trigger();
    QVERIFY(answerer.boxes.empty());
  }
  QCOMPARE(form.Image1->ViewImage().size(), DeviceSize(*form.Image1));

  const QPoint at = form.Image1->mapTo(&form, QPoint(100, 50));
  QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, at);
  QCOMPARE(form.Work().State().PointerPos, (gfx::Point{200, 100}));

  // The pointer frame's 128 x 128 picture, enlarged by repeating pixels: a pick reads the frame
  // pixel under the click.
  QCOMPARE(form.Work().State().FramePicture.Dimensions(), (gfx::Size{128, 128}));
  QCOMPARE(form.Image2->ViewImage().size(), DeviceSize(*form.Image2));
  form.Work().EditStateForTests(
      [](workspace::WorkspaceState& s) { s.FramePicture.SetPixel(40, 30, 0x123456u); });
  form.Port().PointerFrameChanged(form.Work().State().FramePicture);
  const double ratio = form.Image2->devicePixelRatioF();
  const QImage& frame = form.Image2->ViewImage();
  QCOMPARE(frame.pixel(static_cast<int>(40.5 * ratio), static_cast<int>(30.5 * ratio)),
           qRgb(0x56, 0x34, 0x12));
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                    form.Image2->mapTo(&form, QPoint(40, 30)));
  QCOMPARE(form.Work().State().LineR, 0x56);
  QCOMPARE(form.Work().State().LineG, 0x34);
  QCOMPARE(form.Work().State().LineB, 0x12);
}

QTEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
