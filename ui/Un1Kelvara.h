// The main window: every control, the menu and the handlers that route the user's actions to
// the workspace.
//
// TForm1 owns the workspace and the window port through which the workspace reaches the
// controls. Controls and menu items are public members under their own names (also their
// object names) so that the port, the mouse router and tests can reach them. Each handler is
// one line: it runs one workspace command, or one of the four commands that need no workspace,
// through the wrapper that shows what the command throws in the error box. Every entry point of
// a command (menu item, button, shortcut, mouse event) calls the same handler.
#pragma once

#include <QMainWindow>
#include <optional>
#include <string>

#include "ui/qt_window_port.h"
#include "workspace/workspace.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QShortcut;
class QSlider;

namespace ui {

class AxesWindow;
class MenuKeyFilter;
class MouseRouter;
class PickEndingClicks;
class PictureView;
class RecentMenu;
class UpDown;
class WindowCursor;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  TForm1();
  ~TForm1() override;

  workspace::Workspace& Work() { return workspace_; }
  // The window operations the workspace calls, carried out on these controls.
  workspace::WindowPort& Port() { return port_; }

  // Opens the picture file `path` once the window has been shown (and so has its final size):
  // the file named on the command line.
  void OpenAtStart(std::string path);

  // Command handlers.
  void N2Click();
  // Loads the picture file at `path` as Load Picture does after its dialog: the command line,
  // a file dropped on the window and File > Open Recent.
  void OpenPictureFile(const std::string& path);
  void Image1MouseUp(workspace::MouseButton button, workspace::ShiftState shift, int X, int Y);
  void Erase1Click();
  void Image2MouseUp(workspace::MouseButton button, workspace::ShiftState shift, int X, int Y);
  void Image1MouseDown(workspace::MouseButton button, workspace::ShiftState shift, int X, int Y);
  // The same events over a view that shows picture pixels where they are (any view mode but
  // Stretch to Window), at the picture pixel under the mouse.
  void Image1PixelMouseUp(workspace::MouseButton button, workspace::ShiftState shift,
                          gfx::Point point);
  void Image1PixelMouseDown(workspace::MouseButton button, workspace::ShiftState shift,
                            gfx::Point point);
  void Grid1Click();
  void Undo1Click();
  void Redo1Click();
  void Scan1Click();
  void Save1Click();
  void Exit1Click();
  void Colordifference1Click();
  void Steps1Click();
  void About1Click();
  void ExportCsv1Click();
  void Copy1Click();
  void TraceCurve1Click();
  // The left press on the picture view that an armed trace takes, over `pixel` (nothing in the
  // margin), with `reach` the picture pixels the view shows in a click's miss distance.
  void TraceCurveAt(std::optional<gfx::Point> pixel, int reach);
  void KeepCurve1Click();
  void Axes1Click();
  // The Axes window's rows, check boxes and closing, Esc in either window, and a left click on
  // a button or menu item of either window other than a Pick button (before its own handler).
  void AxesPickClick(workspace::AxisRow row);
  void AxesValueChange(workspace::AxisRow row, const std::string& text);
  // Enter in an Axes value field, or the field lost the focus.
  void AxesValueEditEnd();
  void AxesLogClick(workspace::Axis axis, bool logarithmic);
  // A left click on the picture view at `pixel` where the view shows pixels to aim at.
  void AxesPickOnView(gfx::Point pixel);
  void AxesWindowClose();
  void EscapePress();
  void OtherControlClick();

  // Outlines on the picture view the square Erase would paint now.
  void ShowPointerSquare();

  // Shows the hourglass as the window's own cursor, or takes it away again.
  void SetBusyCursor(bool busy);

  // Controls, in the client area below the menu bar.
  PictureView* Image1;
  QSlider* TrackBar1;
  QGroupBox* GroupBox1;
  PictureView* Image2;
  QPushButton* Button1;
  QLabel* Label2;
  QLabel* Label1;
  QPushButton* Button2;
  QLabel* Label6;
  QLabel* Label7;
  QPushButton* Button3;
  QLabel* Label3;
  QPushButton* Button4;
  QLineEdit* Edit1;
  UpDown* UpDown1;
  QLabel* Label4;
  QFrame* Panel1;
  QLineEdit* Edit3;
  UpDown* UpDown2;
  QLabel* Label5;
  QPushButton* Button5;
  // The Axes window, hidden until Options > Axes.
  AxesWindow* AxesWindow1;
  QShortcut* EscapeKey;

  // The main menu.
  QMenu* N1;
  QAction* N2;
  RecentMenu* OpenRecent1;
  QAction* Sc1;
  QAction* Save1;
  QAction* ExportCsv1;
  QAction* Exit1;
  QMenu* Edit2;
  QAction* Undo1;
  QAction* Redo1;
  QAction* Grid1;
  QAction* Erase1;
  QAction* Scan1;
  QAction* Copy1;
  QAction* TraceCurve1;
  QAction* KeepCurve1;
  QMenu* View1;
  QAction* Stretch1;
  QAction* Fit1;
  QAction* ActualSize1;
  QAction* ZoomIn1;
  QAction* ZoomOut1;
  QAction* ShowMatchingPixels1;
  QMenu* Options1;
  QAction* Colordifference1;
  QAction* Axes1;
  QMenu* Help1;
  QAction* Steps1;
  QAction* About1;

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing asks first while scanned samples would be lost; a window that closes stores where
  // it and the Axes window are.
  void closeEvent(QCloseEvent* event) override;
  // A file dropped on the window is loaded (the first one, when several are dropped).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void ConnectEntryPoints();
  void SetTabOrderAndCursors();
  void StoreWindowPlacements();

  QtWindowPort port_;
  workspace::Workspace workspace_{port_};
  MenuKeyFilter* menuKeys_;
  MouseRouter* mouseRouter_;
  PickEndingClicks* pickEndingClicks_;
  WindowCursor* cursor_;
  std::optional<std::string> startFile_;
};

// The one main window, while it exists.
extern TForm1* Form1;

}  // namespace ui
