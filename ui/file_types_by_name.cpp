// The name-only icon provider of the file dialogs.
#include "ui/file_types_by_name.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace ui {

namespace {

class NameOnlyIconProvider final : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }

  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    // Matched against the MIME database's name patterns only; no file is opened.
    const QList<QMimeType> byName = QMimeDatabase().mimeTypesForFileName(info.fileName());
    if (!byName.isEmpty() && !byName.constFirst().comment().isEmpty()) {
      return byName.constFirst().comment();
    }
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }
};

}  // namespace

void UseFileTypesByName(QFileDialog& dialog) {
  // The file list's gathering thread may still ask the provider while a dialog is torn down,
  // so the one provider lives as long as the process and is never destroyed.
  static auto* const provider = new NameOnlyIconProvider;
  dialog.setIconProvider(provider);
}

}  // namespace ui
