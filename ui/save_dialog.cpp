// The save dialog.
#include "ui/save_dialog.h"

#include <QFileDialog>

#include "ui/file_types_by_name.h"

namespace ui {

std::optional<std::string> RunSaveDialog(QWidget* parent, const std::string& suggestedName) {
  QFileDialog dialog(parent, QStringLiteral("Save as text"), QString(),
                     QStringLiteral("Digital diagramm pages (*.ddp)"));
  UseFileTypesByName(dialog);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("kvr"));
  dialog.setSizeGripEnabled(true);
  dialog.selectFile(QString::fromStdString(suggestedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

}  // namespace ui
