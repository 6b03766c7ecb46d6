// How keys reach the window's menu when the keyboard focus is on a control.
//
// A line edit claims Delete for itself before the window's shortcuts are consulted, so the
// menu item bound to Delete would never run there. The filter hides that claim: the key then
// runs the menu item, and the line edit deletes nothing. The line edit's editing keys stay its
// own even where a menu item has the same key: Qt's line edit claims those its desktop's key
// bindings give it (Ctrl+C, Ctrl+A and so on), and the filter claims for it Ctrl+Z and Ctrl+Y
// (its undo and redo), Ctrl+Shift+Z, and Ctrl+E and Ctrl+K, which the Linux desktops bind to the
// end of the line and to deleting up to it but Qt's other key schemes leave free, so that these
// keys in an edit box never run Undo, Redo, Export CSV or Keep Curve. F10 opens the first menu of
// the menu bar, as on the desktops, wherever the focus is.
#pragma once

#include <QObject>

class QLineEdit;
class QMenuBar;

namespace ui {

class MenuKeyFilter : public QObject {
 public:
  using QObject::QObject;

  // Installs the filter on `edit`.
  void Watch(QLineEdit* edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Makes F10 anywhere in the window of `bar` open the first menu of `bar`.
void OpenMenuBarOnF10(QMenuBar* bar);

}  // namespace ui
