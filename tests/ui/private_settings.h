// A settings folder of one test's own: while it lives, every QSettings made for the user (the
// program's stored settings and the folder Qt's file dialogs remember) reads and writes in an
// empty temporary folder, which goes with it.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace uitest {

class PrivateSettings {
 public:
  PrivateSettings();
  ~PrivateSettings();
  PrivateSettings(const PrivateSettings&) = delete;
  PrivateSettings& operator=(const PrivateSettings&) = delete;

  bool IsValid() const { return dir_.isValid(); }
  // The file the program keeps its settings in, inside the folder.
  QString ProgramFile() const { return dir_.filePath(QStringLiteral("kelvara/kelvara.conf")); }

 private:
  QTemporaryDir dir_;
};

}  // namespace uitest
