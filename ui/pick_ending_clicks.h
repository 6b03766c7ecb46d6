// Ends an armed axis Pick when the user left-clicks a button or a menu item other than a Pick
// button: the user has turned to another command, so the next left release in the pointer
// frame must not still take a point.
//
// The filter sees the click before the control acts on it, so the Pick has ended when the
// command starts. It only reports the click to the main window's handler and lets the event go
// on. The Pick buttons, the track bar, the edit boxes with their arrows and the picture views
// keep their own rules and are not watched.
#pragma once

#include <QObject>

class QAbstractButton;
class QMenu;

namespace ui {

class TForm1;

class PickEndingClicks : public QObject {
 public:
  explicit PickEndingClicks(TForm1& form);

  // Installs the filter: a left click on `button`, or on an item of `menu` that runs a command,
  // calls the form's OtherControlClick.
  void Watch(QAbstractButton* button);
  void Watch(QMenu* menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm1& form_;
};

}  // namespace ui
