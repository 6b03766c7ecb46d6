// The edit boxes' key filter and the F10 key.
#include "ui/menu_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>

namespace ui {

void MenuKeyFilter::Watch(QLineEdit* edit) { edit->installEventFilter(this); }

bool MenuKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) return true;
    if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
      event->accept();  // the box's, so the window's shortcut does not run
      return true;
    }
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
