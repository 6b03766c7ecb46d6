// The filter of clicks that end an armed Pick.
#include "ui/pick_ending_clicks.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "ui/Un1Kelvara.h"

namespace ui {
namespace {

// A left release that completes a click of `watched`: on a button that the press went down on,
// within it; in a menu, over an item that runs a command (not a separator, a submenu or a
// disabled item).
bool CompletesAClick(QObject* watched, const QMouseEvent& release) {
  if (release.button() != Qt::LeftButton) return false;
  const QPoint at = release.position().toPoint();
  if (auto* menu = qobject_cast<QMenu*>(watched)) {
    const QAction* item = menu->actionAt(at);
    return item != nullptr && item->isEnabled() && !item->isSeparator() && item->menu() == nullptr;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(watched))
    return button->isDown() && button->rect().contains(at);
  return false;
}

}  // namespace

PickEndingClicks::PickEndingClicks(TForm1& form) : QObject(&form), form_(form) {}

void PickEndingClicks::Watch(QAbstractButton* button) { button->installEventFilter(this); }

void PickEndingClicks::Watch(QMenu* menu) { menu->installEventFilter(this); }

bool PickEndingClicks::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      CompletesAClick(watched, *static_cast<const QMouseEvent*>(event)))
    form_.OtherControlClick();
  return QObject::eventFilter(watched, event);
}

}  // namespace ui
