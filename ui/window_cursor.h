// The main window's own cursor (the hourglass of a scan), kept right while a modal box is up.
//
// Qt shows one cursor per native window and switches it when the mouse enters a control. While
// a message box is open the main window is blocked and gets no enter events, so the cursor
// shown when the box came up would stay, hourglass over the buttons included. While the window
// is busy and blocked, this follows the mouse itself and shows over each control the cursor Qt
// would: the window's own over the bare client area, the picture view and the labels, each
// control's own elsewhere.
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace ui {

class WindowCursor : public QObject {
 public:
  // `window` is a top-level widget that outlives this object.
  explicit WindowCursor(QWidget& window);

  // Shows the hourglass as the window's own cursor, or takes it away again.
  void SetBusy(bool busy);

 private:
  // Gives the native window the cursor of the control under the mouse.
  void Follow();

  QWidget& window_;
  QTimer follow_;
};

}  // namespace ui
