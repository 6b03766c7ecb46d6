// The save dialogs.
#include "ui/save_dialog.h"

#include <QFileDialog>

#include "ui/file_types_by_name.h"

namespace ui {
namespace {

// Everything that differs between the two save dialogs; askBeforeReplacing false means an existing
// file is replaced without a question.
struct SaveDialogSettings {
  QString title;
  QString filter;
  QString defaultSuffix;
  bool askBeforeReplacing = false;
};

std::optional<std::string> RunSaveDialogWith(QWidget* parent, const SaveDialogSettings& settings,
                                             const QString& suggestedName) {
  // An empty directory leaves the starting folder to Qt's default.
  QFileDialog dialog(parent, settings.title, QString(), settings.filter);
  UseFileTypesByName(dialog);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The inverse of askBeforeReplacing: the page file's dialog replaces silently, Export CSV's asks
  // first.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.askBeforeReplacing);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user choose a name that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(settings.defaultSuffix);
  dialog.setSizeGripEnabled(true);
  if (!suggestedName.isEmpty()) dialog.selectFile(suggestedName);
  // Cancelling, or accepting with nothing selected, gives no path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // QFile::encodeName turns the chosen name into the file system's byte encoding, which is what
  // callers open files with.
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace

std::optional<std::string> RunSaveDialog(QWidget* parent, const std::string& suggestedName) {
  return RunSaveDialogWith(
      parent,
      {QStringLiteral("Save as text"), QStringLiteral("Digital diagramm pages (*.ddp)"),
       QStringLiteral("kvr"), false},
      QString::fromStdString(suggestedName));
}

std::optional<std::string> RunExportDialog(QWidget* parent) {
  // An empty suggested name: the export dialog starts with no file selected.
  return RunSaveDialogWith(parent,
                           {QStringLiteral("Export as CSV"), QStringLiteral("CSV files (*.csv)"),
                            QStringLiteral("csv"), true},
                           QString());
}

}  // namespace ui
