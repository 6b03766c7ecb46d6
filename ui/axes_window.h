// The Axes window: the four calibration rows (x1, x2, y1, y2), each with its Pick button, the
// picked picture position and a value field, a "Logarithmic" check box per axis, and under the
// rows the "Pointer:" line and the first reason the calibration cannot be used yet.
//
// It is a window of its own beside the main window, not modal, so that the user can magnify
// an axis tick in the main window and click it in the pointer frame while a Pick is armed. Keys
// typed here belong to its own fields; the main window's shortcuts do not act here. It holds no
// calibration of its own: what the user does goes to the main window's handlers, and it shows
// whatever state it is given.
#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "gfx/geometry.h"
#include "ui/menu_keys.h"
#include "ui/stored_settings.h"

#include "workspace/axes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class TForm1;

class AxesWindow : public QWidget {
  Q_OBJECT
 public:
  explicit AxesWindow(TForm1& form);
  // Goes after the main window's workspace: a field losing the focus then reports nothing.
  ~AxesWindow() override;

  // Shows the window and gives it the keyboard. The first time, it goes where it was when the
  // program last closed, if that is wholly on a screen; otherwise beside the main window (to
  // its right where the screen has room, else to its left, else over it), wholly on the screen.
  void ShowBesideMainWindow();
  // Where the window is, once it has been shown in this run; nothing before.
  std::optional<WindowPlacement> Placement() const;

  // Shows `axes`: which Pick is armed, the positions, the values (a field being typed into
  // keeps its text and cursor when its value is unchanged), the flags and the first failure.
  void ShowAxes(const workspace::AxesCalibration& axes);
  // The "Pointer:" line for the mouse over picture pixel `pixel` of the view. The line keeps the
  // last pixel when the mouse leaves the view (or is over no pixel of it): the user reads a
  // value there after moving the mouse on, towards this window. It follows calibration changes.
  void ShowPointerAt(gfx::Point pixel);
  // A new picture: its pixels are not those the line showed, and it shows none until the mouse
  // moves over the view.
  void ForgetPointer();

  // Controls, indexed by workspace::AxisRow.
  std::array<QPushButton*, 4> PickButtons{};
  std::array<QLabel*, 4> PositionLabels{};
  std::array<QLineEdit*, 4> ValueEdits{};
  QCheckBox* LogXBox = nullptr;
  QCheckBox* LogYBox = nullptr;
  QLabel* PointerLabel = nullptr;
  QLabel* FailureLabel = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PlaceFirstTime();
  void ShowPointerLine();

  TForm1& form_;
  // Keeps the value fields' own editing keys theirs.
  MenuKeyFilter* boxKeys_ = new MenuKeyFilter(this);
  bool placed_ = false;
  std::optional<gfx::Point> pointer_;  // the picture pixel the "Pointer:" line is about
};

}  // namespace ui
