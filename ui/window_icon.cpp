// The window icon from the theme or from the built-in drawings.
#include "ui/window_icon.h"

#include <QDir>

namespace ui {

QIcon KelvaraIcon() {
  // Every size the build put into the resources; QIcon reads each one's size from its file.
  QIcon builtIn;
  const QDir drawings(QStringLiteral(":/icons"));
  for (const QString& name : drawings.entryList(QDir::Files)) {
    builtIn.addFile(drawings.filePath(name));
  }
  return QIcon::fromTheme(QStringLiteral("kelvara"), builtIn);
}

}  // namespace ui
