// The window tests' shared steps on the real main window (window_driver.h).
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "tests/support/bmp_writer.h"
#include "ui/Un1Kelvara.h"
#include "ui/picture_view.h"
#include "ui/view_placement.h"

namespace uitest {

// QFile::encodeName turns the path into Qt's local 8-bit file-name bytes, so a name outside ASCII
// reaches the workspace as the same bytes Qt would open.
std::string LocalName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString WritePicture(const QString& path, const gfx::Bitmap& picture) {
  testsupport::WriteFileBytes(LocalName(path), testsupport::EncodeBmp24(picture));
  return path;
}

std::unique_ptr<ui::TForm1> ShownWindow(const QString& startFile) {
  auto form = std::make_unique<ui::TForm1>();
  if (!startFile.isEmpty()) form->OpenAtStart(LocalName(startFile));
  form->show();
  // Returns null instead of recording a failure, so the calling test decides how to report a
  // window that never came up.
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  return form;
}

std::unique_ptr<ui::TForm1> ActiveWindow() {
  auto form = ShownWindow();
  if (form == nullptr) return nullptr;
  // Without a window manager (Xvfb) nothing activates a new window but the program itself.
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
  return form;
}

void ActivateWindow(QWidget& window) {
  window.activateWindow();
  // QTRY_COMPARE polls until the window is active; on timeout it records the failure and returns
  // from this step only, and the caller goes on.
  QTRY_COMPARE(QApplication::activeWindow(), &window);
}

void Click(QWidget* target, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QWidget* window = target->window();
  // Coordinates are mapped into the top-level window because the events go to its native window,
  // where Qt's routing and any mouse grab pick the receiver.
  const QPoint point = target->mapTo(window, at);
  QTest::mousePress(window->windowHandle(), button, modifiers, point);
  QTest::mouseRelease(window->windowHandle(), button, modifiers, point);
}

void ClickButton(QAbstractButton* button) { Click(button, button->rect().center()); }

void MoveMouse(QWidget* target, QPoint at) {
  QWidget* window = target->window();
  QTest::mouseMove(window->windowHandle(), target->mapTo(window, at));
}

void ShowZoomed(ui::PictureView& view, double zoom) {
  view.ActualSize();
  // Rounded log2 of the zoom: 4 gives 2 ZoomIn steps and 0.25 gives -2, that is 2 ZoomOut steps;
  // ActualSize first makes the count start from zoom 1.
  const int steps = static_cast<int>(std::lround(std::log2(zoom)));
  for (int i = 0; i < steps; ++i) view.ZoomIn();
  for (int i = 0; i > steps; --i) view.ZoomOut();
  view.ScrollTo({0, 0});
}

void LoadPicture(ui::TForm1& form, const QString& path, ModalAnswerer& answerer) {
  // The answer is in place before the click that opens the dialog, and exactly one file dialog
  // must have come up.
  answerer.fileAnswers = {path};
  ClickButton(form.Button1);
  QCOMPARE(answerer.fileDialogs.size(), std::size_t{1});
  ActivateWindow(form);
}

void LoadPicture(ui::TForm1& form, const QString& path) {
  ModalAnswerer answerer;
  LoadPicture(form, path, answerer);
  QVERIFY(answerer.boxes.empty());
}

std::optional<QPoint> ShownPixelOf(const ui::PictureView& view, QRgb colour) {
  const QImage& image = view.ViewImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) return QPoint(x, y);
  return std::nullopt;
}

std::optional<QPoint> PointShowingPixel(ui::PictureView& view, gfx::Point pixel) {
  // The middle of the view pixels that show `pixel`, in device pixels of the viewport.
  const auto middle = [&view, pixel] {
    const ui::ViewPlacement& at = view.Placement();
    const gfx::Rect& c = at.content;
    const gfx::Rect& s = at.source;
    const int left = ui::ViewEdgeOf(pixel.x, s.left, s.Width(), c.left, c.Width());
    const int right = ui::ViewEdgeOf(pixel.x + 1, s.left, s.Width(), c.left, c.Width());
    const int top = ui::ViewEdgeOf(pixel.y, s.top, s.Height(), c.top, c.Height());
    const int bottom = ui::ViewEdgeOf(pixel.y + 1, s.top, s.Height(), c.top, c.Height());
    // Middle of the span [left, right): left 10 and right 14 give (10 + 14 - 1) / 2 = 11; when
    // right does not pass left, the span counts as the single pixel left.
    return gfx::Point{(left + std::max(right, left + 1) - 1) / 2,
                      (top + std::max(bottom, top + 1) - 1) / 2};
  };
  if (!view.ClicksTakePicturePixels()) {
    QTest::qFail("the view does not click picture pixels", __FILE__, __LINE__);
    return std::nullopt;
  }
  gfx::Point at = middle();
  const gfx::Size viewport = view.ViewportSize();
  // An off-screen middle is scrolled by its distance from the viewport's centre: viewport width
  // 100 and at.x 250 add 200 to the scroll, leaving at.x at 50.
  if (at.x < 0 || at.y < 0 || at.x >= viewport.width || at.y >= viewport.height) {
    const gfx::Point scroll = view.ScrollPosition();
    view.ScrollTo({scroll.x + at.x - viewport.width / 2, scroll.y + at.y - viewport.height / 2});
    at = middle();
  }
  const double ratio = view.devicePixelRatioF();
  // Device pixels become widget coordinates, rounded up: at.x 11 at ratio 2 gives widget x 6.
  const QPoint point(static_cast<int>(std::ceil(at.x / ratio)),
                     static_cast<int>(std::ceil(at.y / ratio)));
  // The view's own click mapping must agree with the placement arithmetic, or the point is
  // refused.
  if (view.PicturePointAt(point) != pixel) {
    QTest::qFail("no point of the view shows the pixel", __FILE__, __LINE__);
    return std::nullopt;
  }
  return point;
}

std::string FileBytes(const QString& path) {
  QFile file(path);
  // An unreadable file and an empty one both give an empty string.
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void Type(QLineEdit* edit, const QString& text) {
  // The offscreen platform activates no window on a click, as a desktop would.
  ActivateWindow(*edit->window());
  Click(edit, edit->rect().center());
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  // Ctrl+A selects everything and Backspace clears it, so the typed text replaces the old text
  // rather than adding to it.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

void TypeThresholdFactor(ui::TForm1& form, const QString& text) {
  QMenuBar* bar = form.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->actionGeometry(form.Options1->menuAction()).center());
  QMenu* menu = form.Options1;
  // The popup's native window must exist before the item click, which is sent to that window.
  QTRY_VERIFY(menu->isVisible() && menu->windowHandle() != nullptr);
  QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                    menu->actionGeometry(form.Colordifference1).center());
  QTRY_VERIFY(form.Panel1->isVisible());
  // Activation goes back to the main window before typing into the threshold box.
  ActivateWindow(form);
  Type(form.Edit3, text);
}

}  // namespace uitest
