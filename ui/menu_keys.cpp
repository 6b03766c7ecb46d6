// The edit boxes' key filter and the F10 key.
#include "ui/menu_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>

namespace ui {
namespace {

bool IsCtrl(const QKeyEvent* key, Qt::Key k) {
  return key->key() == k && key->modifiers() == Qt::ControlModifier;
}

// Keys the box keeps although a menu item has them: its own undo and redo (Ctrl+Y redoes in the
// box on every desktop, Ctrl+Shift+Z where the desktop binds it), Ctrl+E and Ctrl+K, which the
// Linux desktops bind to the end of the line and to deleting up to it.
bool IsBoxKey(const QKeyEvent* key) {
  return IsCtrl(key, Qt::Key_E) || IsCtrl(key, Qt::Key_K) || IsCtrl(key, Qt::Key_Z) ||
         IsCtrl(key, Qt::Key_Y) ||
         (key->key() == Qt::Key_Z && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier));
}

}  // namespace

void MenuKeyFilter::Watch(QLineEdit* edit) { edit->installEventFilter(this); }

bool MenuKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) return true;
    if (IsBoxKey(key)) {
      event->accept();  // the box's, so the window's shortcut does not run
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress &&
      IsCtrl(static_cast<const QKeyEvent*>(event), Qt::Key_Y)) {
    // Not every desktop's bindings make Ctrl+Y the box's redo; here it always is.
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->redo();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void OpenMenuBarOnF10(QMenuBar* bar) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
  QObject::connect(key, &QShortcut::activated, bar, [bar] {
    const QList<QAction*> menus = bar->actions();
    if (!menus.isEmpty()) bar->setActiveAction(menus.first());
  });
}

}  // namespace ui
