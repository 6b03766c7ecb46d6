// The Delete key filter.
#include "ui/menu_keys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

void MenuKeyFilter::Watch(QLineEdit* edit) { edit->installEventFilter(this); }

bool MenuKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ui
