// The private settings folder.
#include "private_settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace uitest {
namespace {

// The native format falls back on the INI one's folder only while it has none of its own, so
// both are moved.
void MoveUserSettings(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace

PrivateSettings::PrivateSettings() { MoveUserSettings(dir_.path()); }

PrivateSettings::~PrivateSettings() {
  MoveUserSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

}  // namespace uitest
