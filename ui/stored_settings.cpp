// The stored settings, through QSettings in its native (INI) form.
#include "ui/stored_settings.h"

#include <QSettings>
#include <QVariant>

namespace ui {
namespace {

constexpr char kRecentPictures[] = "RecentPictures";

const char* GroupOf(StoredWindow window) {
  return window == StoredWindow::Main ? "MainWindow" : "AxesWindow";
}

// The one settings file; the names decide the file's place and so are never to change.
class SettingsFile : public QSettings {
 public:
  SettingsFile() : QSettings(QStringLiteral("kelvara"), QStringLiteral("kelvara")) {}
};

}  // namespace

QStringList StoredRecentPictures() {
  QStringList paths = SettingsFile().value(QLatin1String(kRecentPictures)).toStringList();
  // The menu shows no more than this many, whatever the file holds.
  if (paths.size() > kRecentPicturesKept) paths.resize(kRecentPicturesKept);
  return paths;
}

void StoreRecentPictures(const QStringList& paths) {
  SettingsFile settings;
  if (paths.isEmpty()) {
    settings.remove(QLatin1String(kRecentPictures));
  } else {
    settings.setValue(QLatin1String(kRecentPictures), paths);
  }
}

std::optional<WindowPlacement> StoredPlacement(StoredWindow window) {
  SettingsFile settings;
  settings.beginGroup(QLatin1String(GroupOf(window)));
  const QVariant position = settings.value(QStringLiteral("Position"));
  const QVariant size = settings.value(QStringLiteral("Size"));
  if (!position.canConvert<QPoint>() || !size.canConvert<QSize>()) return std::nullopt;
  const WindowPlacement placement{position.toPoint(), size.toSize()};
  if (!placement.size.isValid() || placement.size.isEmpty()) return std::nullopt;
  return placement;
}

void StorePlacement(StoredWindow window, const WindowPlacement& placement) {
  SettingsFile settings;
  settings.beginGroup(QLatin1String(GroupOf(window)));
  settings.setValue(QStringLiteral("Position"), placement.position);
  settings.setValue(QStringLiteral("Size"), placement.size);
}

}  // namespace ui
