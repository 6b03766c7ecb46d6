// Keeps the Delete key for the window's menu while a line edit has the keyboard focus.
//
// A line edit claims Delete for itself before the window's shortcuts are consulted, so the
// menu item bound to Delete would never run there. This filter hides that claim: the key then
// runs the menu item, and the line edit deletes nothing. Other keys reach the line edit as usual.
#pragma once

#include <QObject>

class QLineEdit;

namespace ui {

class MenuKeyFilter : public QObject {
 public:
  using QObject::QObject;

  // Installs the filter on `edit`.
  void Watch(QLineEdit* edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
