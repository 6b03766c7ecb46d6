// Placing a window beside the main window.
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace ui {
namespace {

// `start` moved as little as needed for `length` to fit between first and last (inclusive);
// the first edge wins when it cannot fit.
int KeptWithin(int start, int length, int first, int last) {
  return std::max(first, std::min(start, last - length + 1));
}

}  // namespace

QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen) {
  int left = main.left();  // over it, when neither side has room
  if (main.right() + kBesideGap + size.width() <= screen.right()) {
    left = main.right() + 1 + kBesideGap;
  } else if (main.left() - kBesideGap - size.width() >= screen.left()) {
    left = main.left() - kBesideGap - size.width();
  }
  return {KeptWithin(left, size.width(), screen.left(), screen.right()),
          KeptWithin(main.top(), size.height(), screen.top(), screen.bottom())};
}

bool WhollyOnAScreen(const QRect& frame) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(), [&frame](const QScreen* screen) {
    return screen->availableGeometry().contains(frame);
  });
}

}  // namespace ui
