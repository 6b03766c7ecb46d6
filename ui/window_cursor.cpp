// The window cursor that follows the mouse while the window is busy and blocked.
#include "ui/window_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// Often enough that the cursor seems to change as the mouse crosses a control's edge.
constexpr int kFollowMs = 30;

// The widget whose cursor Qt shows at `point` of `window`: the innermost one that has a cursor
// of its own, else the window.
const QWidget* CursorOwnerAt(const QWidget& window, const QPoint& point) {
  const QWidget* w = window.childAt(point);
  while (w != nullptr && w != &window && !w->testAttribute(Qt::WA_SetCursor)) {
    w = w->parentWidget();
  }
  return w == nullptr ? &window : w;
}

}  // namespace

WindowCursor::WindowCursor(QWidget& window) : QObject(&window), window_(window) {
  follow_.setInterval(kFollowMs);
  connect(&follow_, &QTimer::timeout, this, &WindowCursor::Follow);
}

void WindowCursor::SetBusy(bool busy) {
  if (busy) {
    window_.setCursor(Qt::WaitCursor);
    follow_.start();
  } else {
    follow_.stop();
    window_.unsetCursor();
  }
}

void WindowCursor::Follow() {
  QWindow* native = window_.windowHandle();
  if (native == nullptr) return;
  const QWindow* modal = QGuiApplication::modalWindow();
  // Unblocked, Qt's own enter events keep the cursor right.
  if (modal == nullptr || modal == native) return;
  const QPoint point = window_.mapFromGlobal(QCursor::pos(window_.screen()));
  if (!window_.rect().contains(point)) return;
  const QCursor wanted = CursorOwnerAt(window_, point)->cursor();
  if (native->cursor().shape() != wanted.shape()) native->setCursor(wanted);
}

}  // namespace ui
