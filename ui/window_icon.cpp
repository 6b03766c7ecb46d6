// The window icon from the theme or from the built-in drawings.
#include "ui/window_icon.h"

namespace ui {

QIcon KelvaraIcon() {
  QIcon builtIn;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    builtIn.addFile(QStringLiteral(":/icons/kelvara-%1.png").arg(size), QSize(size, size));
  }
  return QIcon::fromTheme(QStringLiteral("kelvara"), builtIn);
}

}  // namespace ui
