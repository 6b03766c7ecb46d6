// The mouse router.
#include "ui/mouse_router.h"

#include <QMouseEvent>
#include <QWindow>
#include <cmath>
#include <optional>

#include "ui/Un1Kelvara.h"
#include "ui/axes_window.h"
#include "ui/picture_view.h"

namespace ui {

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

ShiftState ShiftOf(const QMouseEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
          m.testFlag(Qt::AltModifier)};
}

// The pixel of the window the event happened in (positions can be fractional when scaled).
QPoint WindowPixel(const QMouseEvent& event) {
  const QPointF p = event.position();
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

// Whether a left click at `local` of the view picks an axis tick there (when a Pick is armed):
// only where one view pixel shows no more than one picture pixel can the user aim at a pixel.
bool PicksTicksAt(const PictureView& view, const QPoint& local) {
  return view.ClicksTakePicturePixels() && view.Zoom() >= 1 && view.rect().contains(local);
}

// The picture pixels the view shows in the distance a trace's click may miss the line by.
int TraceReach(const PictureView& view) {
  constexpr double kMissViewPixels = 8;
  return static_cast<int>(std::ceil(kMissViewPixels * view.devicePixelRatioF() / view.Zoom()));
}

}  // namespace

MouseRouter::MouseRouter(TForm1& form) : QObject(&form), form_(form) {}

void MouseRouter::Attach() {
  if (QWindow* window = form_.windowHandle()) window->installEventFilter(this);
}

bool MouseRouter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // The window gets the second press of a double click as a press too, followed by a
    // double-click event, which is left alone so that every press counts once.
    case QEvent::MouseButtonPress:
      Pressed(*static_cast<const QMouseEvent*>(event));
      break;
    case QEvent::MouseButtonRelease:
      Released(*static_cast<const QMouseEvent*>(event));
      break;
    case QEvent::MouseMove:
      Moved(*static_cast<const QMouseEvent*>(event));
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void MouseRouter::Pressed(const QMouseEvent& event) {
  const std::optional<MouseButton> button = ButtonOf(event.button());
  if (!button) return;
  const QPoint point = WindowPixel(event);
  QWidget* picture = PictureAt(point);
  if (*button == MouseButton::Left) leftOwner_ = picture;
  if (picture == form_.Image1) {
    const QPoint local = picture->mapFrom(&form_, point);
    // An armed trace takes the press, and it is nothing else.
    if (*button == MouseButton::Left && form_.Work().State().TraceArmed) {
      form_.TraceCurveAt(form_.Image1->PicturePointAt(local), TraceReach(*form_.Image1));
      return;
    }
    // The press of a tick's pick is no border point; the release picks.
    if (*button == MouseButton::Left && form_.Work().State().Axes.Armed &&
        PicksTicksAt(*form_.Image1, local))
      return;
    if (!form_.Image1->ClicksTakePicturePixels()) {
      form_.Image1MouseDown(*button, ShiftOf(event), local.x(), local.y());
    } else if (const std::optional<gfx::Point> pixel = form_.Image1->PicturePointAt(local)) {
      form_.Image1PixelMouseDown(*button, ShiftOf(event), *pixel);
    }
  }
}

void MouseRouter::Released(const QMouseEvent& event) {
  const std::optional<MouseButton> button = ButtonOf(event.button());
  if (!button) return;
  const QPoint point = WindowPixel(event);
  QWidget* receiver = PictureAt(point);
  if (*button == MouseButton::Left) {
    receiver = leftOwner_;
    leftOwner_ = nullptr;
  }
  if (receiver == nullptr) return;
  const QPoint local = receiver->mapFrom(&form_, point);
  if (receiver == form_.Image1) {
    const std::optional<gfx::Point> pixel = form_.Image1->PicturePointAt(local);
    if (*button == MouseButton::Left && pixel && PicksTicksAt(*form_.Image1, local)) {
      form_.AxesPickOnView(*pixel);
      return;
    }
    // In the margin around a zoomed or fitted picture a click does nothing.
    if (!form_.Image1->ClicksTakePicturePixels()) {
      form_.Image1MouseUp(*button, ShiftOf(event), local.x(), local.y());
    } else if (pixel) {
      form_.Image1PixelMouseUp(*button, ShiftOf(event), *pixel);
    }
  } else if (receiver == form_.Image2) {
    form_.Image2MouseUp(*button, ShiftOf(event), local.x(), local.y());
  }
}

void MouseRouter::Moved(const QMouseEvent& event) {
  const QPoint point = WindowPixel(event);
  if (PictureAt(point) != form_.Image1) return;
  const QPoint local = form_.Image1->mapFrom(&form_, point);
  if (const std::optional<gfx::Point> pixel = form_.Image1->PicturePointAt(local))
    form_.AxesWindow1->ShowPointerAt(*pixel);
}

QWidget* MouseRouter::PictureAt(const QPoint& windowPoint) const {
  QWidget* child = form_.childAt(windowPoint);
  return child == form_.Image1 || child == form_.Image2 ? child : nullptr;
}

}  // namespace ui
