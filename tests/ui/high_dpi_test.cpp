// Tests of the picture views on a scaled screen, run at QT_SCALE_FACTOR 1, 1.5 and 2: the view
// image is computed at device pixels (a 1-pixel dark line stays visible), while clicks map in
// logical pixels to the same picture point at every scale, and the pointer frame keeps its
// 128 x 128 picture, enlarged by repeating pixels. The open dialog's preview (of a picture and of
// a PDF document) and the page dialog's thumbnails are made at device pixels and shown sharp.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>
#include <mutex>
#include <stop_token>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "modal_answerer.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/test_limits.h"
#include "ui/Un1Kelvara.h"
#include "ui/open_picture_dialog.h"
#include "ui/page_dialog.h"
#include "ui/picture_view.h"
#include "window_driver.h"

namespace {

QSize DeviceSize(const QWidget& w) {
  const double ratio = w.devicePixelRatioF();
  return {static_cast<int>(std::lround(w.width() * ratio)),
          static_cast<int>(std::lround(w.height() * ratio))};
}

int DeviceSide(int logical, double ratio) { return static_cast<int>(std::lround(logical * ratio)); }

// Black and white columns one pixel wide, black first.
gfx::Bitmap Stripes(gfx::Size size) {
  gfx::Bitmap stripes(size.width, size.height, gfx::clWhite);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; x += 2) stripes.SetPixel(x, y, gfx::clBlack);
  return stripes;
}

// The longest run of pixels along a row of `image` within `area` that alternate between black
// and white: one-pixel stripes shown sharp keep it, enlarged ones lose it.
int LongestStripeRun(const QImage& image, QRect area) {
  area &= image.rect();
  int longest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int run = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb here = image.pixel(x, y) & 0xFFFFFF;
      const bool stripe = here == 0 || here == 0xFFFFFF;
      const bool alternates =
          x > area.left() && stripe && here != (image.pixel(x - 1, y) & 0xFFFFFF);
      run = !stripe ? 0 : alternates ? run + 1 : 1;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

QRect DeviceRect(QRect logical, double ratio) {
  return {static_cast<int>(logical.x() * ratio), static_cast<int>(logical.y() * ratio),
          static_cast<int>(std::ceil(logical.width() * ratio)),
          static_cast<int>(std::ceil(logical.height() * ratio))};
}

// Previews `path` in a new open dialog and returns what the preview shows, once it is there.
QPixmap PreviewOf(const QString& path, QImage* painted) {
  ui::OpenPictureDialog dialog(nullptr);
  loader::PreviewLimits limits;
  limits.load.pdf.helperPath = KELVARA_HELPER_PATH;
  limits.pdfBound = std::chrono::minutes(5);
  limits.pictureBound = std::chrono::minutes(5);
  dialog.SetPreviewLimits(limits);
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) return {};
  emit dialog.currentChanged(path);
  auto* preview = dialog.findChild<QLabel*>(QStringLiteral("preview"));
  if (preview == nullptr || !QTest::qWaitFor([&] { return !dialog.PreviewPending(); }, 300000)) {
    return {};
  }
  *painted = preview->grab().toImage();
  return preview->pixmap();
}

}  // namespace

class HighDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void viewIsComputedAtDevicePixelsAndKeepsThinLines();
  void clicksMapToTheSamePicturePointAtEveryScale();
  void openDialogPreviewsAreMadeAtDevicePixelsAndShownSharp();
  void pageThumbnailsAreMadeAtDevicePixelsAndShownSharp();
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
  const QString path = uitest::WritePicture(dir.filePath("page.bmp"), picture);
  const auto shown = uitest::ActiveWindow();
  QVERIFY(shown);
  ui::TForm1& form = *shown;
  uitest::LoadPicture(form, path);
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

void HighDpiTest::openDialogPreviewsAreMadeAtDevicePixelsAndShownSharp() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const double ratio = qApp->devicePixelRatio();
  // The preview box holds 156 x 156 logical pixels: a picture exactly as wide in device pixels is
  // shown pixel for pixel.
  const int side = DeviceSide(156, ratio);
  const QString picture =
      uitest::WritePicture(dir.filePath("stripes.bmp"), Stripes({side, side / 2}));
  QImage painted;
  const QPixmap shown = PreviewOf(picture, &painted);
  QCOMPARE(shown.devicePixelRatio(), ratio);
  QCOMPARE(shown.size(), QSize(side, side / 2));
  QVERIFY2(LongestStripeRun(painted, painted.rect()) >= side - 1,
           qPrintable(QString::number(LongestStripeRun(painted, painted.rect()))));

  // A PDF document's page 1 too, from the render helper: 200 x 100 points fill the box's width.
  const QString document = dir.filePath("page.pdf");
  testsupport::WritePdf(QFile::encodeName(document).toStdString(),
                        {testsupport::PdfPage{200, 100, {}, 0, "0 0 0 RG 1 w 0 50 m 200 50 l S"}});
  const QPixmap page = PreviewOf(document, &painted);
  QCOMPARE(page.devicePixelRatio(), ratio);
  QCOMPARE(page.size(), QSize(side, side / 2));
}

void HighDpiTest::pageThumbnailsAreMadeAtDevicePixelsAndShownSharp() {
  std::mutex mutex;
  std::vector<gfx::Size> asked;
  ui::PageDialog dialog(
      nullptr, 3,
      [](int) {
        return gfx::Size{10, 10};
      },
      [&](int, gfx::Size maxSize, std::stop_token) {
        const std::lock_guard lock(mutex);
        asked.push_back(maxSize);
        return Stripes(maxSize);
      });
  dialog.Pages()->SetThumbnailBound(std::chrono::hours(1));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const double ratio = dialog.List()->devicePixelRatioF();
  const int side = DeviceSide(ui::PageDialog::kThumbnailSide, ratio);
  // Row 2, not selected, so that the style draws its thumbnail untinted.
  const QModelIndex row = dialog.Pages()->index(1);
  const auto made = [&] {
    const QPixmap shown = qvariant_cast<QPixmap>(row.data(Qt::DecorationRole));
    return !shown.isNull() && shown.toImage().pixel(0, 0) == qRgb(0, 0, 0);
  };
  QTRY_VERIFY_WITH_TIMEOUT(made(), testsupport::kBeyondAnyStallMs);
  const QPixmap shown = qvariant_cast<QPixmap>(row.data(Qt::DecorationRole));
  QCOMPARE(shown.devicePixelRatio(), ratio);
  QCOMPARE(shown.size(), QSize(side, side));
  {
    const std::lock_guard lock(mutex);
    QVERIFY(!asked.empty());
    for (const gfx::Size& size : asked) QCOMPARE(size, (gfx::Size{side, side}));
  }
  dialog.List()->viewport()->update();
  const QImage painted = dialog.List()->viewport()->grab().toImage();
  const QRect area = DeviceRect(dialog.List()->visualRect(row), ratio);
  QVERIFY2(LongestStripeRun(painted, area) >= side - 1,
           qPrintable(QString::number(LongestStripeRun(painted, area))));
}

QTEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
