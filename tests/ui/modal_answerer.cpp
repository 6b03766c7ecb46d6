// The modal answerer.
#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace uitest {

ModalAnswerer::ModalAnswerer() {
  // A 5 ms poll; the timer keeps firing inside a modal box's own event loop, so boxes a command
  // runs to completion are answered during the call.
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
  timer_.start();
}

void ModalAnswerer::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // No modal widget, or one not shown yet: a later poll tries again.
  if (modal == nullptr || !modal->isVisible()) return;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    Answer(*box);
  } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
    Answer(*dialog);
  } else if (auto* other = qobject_cast<QDialog*>(modal)) {
    // The hook runs on every poll while the dialog stays up; a true result leaves it open and
    // uncounted, so the hook must close it or be called again.
    if (onOtherDialog && onOtherDialog(*other)) return;
    ++otherModals;
    other->reject();
  }
}

void ModalAnswerer::Answer(QMessageBox& box) {
  SeenBox seen;
  seen.title = box.windowTitle();
  seen.text = box.text();
  seen.icon = box.icon();
  seen.buttonCount = static_cast<int>(box.buttons().size());
  // True only for a box with exactly one button, that button being Ok.
  seen.okIsTheButton = box.buttons().size() == 1 && box.button(QMessageBox::Ok) != nullptr;
  for (const QLabel* label : box.findChildren<QLabel*>()) {
    // When several labels show the text, the last found wins; with none the width stays 0.
    if (label->text() == seen.text) seen.textWidth = label->width();
  }
  seen.frame = box.frameGeometry();
  if (box.screen() != nullptr) seen.screen = box.screen()->geometry();
  if (onBox) onBox(box);
  QTest::keyClick(&box, static_cast<Qt::Key>(boxKey));
  // The key click is synchronous, so this is false when the key left the box open.
  seen.closedByKey = !box.isVisible();
  boxes.push_back(seen);
  if (box.isVisible()) box.done(QMessageBox::Cancel);  // the key did not close it: end anyway
}

void ModalAnswerer::Answer(QFileDialog& dialog) {
  SeenFileDialog seen;
  seen.title = dialog.windowTitle();
  seen.nameFilters = dialog.nameFilters();
  seen.defaultSuffix = dialog.defaultSuffix();
  seen.acceptMode = dialog.acceptMode();
  seen.fileMode = dialog.fileMode();
  seen.options = dialog.options();
  seen.sizeGripEnabled = dialog.isSizeGripEnabled();
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    seen.typedName = name->text();
  }
  fileDialogs.push_back(seen);
  if (onFileDialog) onFileDialog(dialog);
  QString answer;
  if (!fileAnswers.empty()) {
    answer = fileAnswers.front();
    fileAnswers.pop_front();
  }
  // An empty queue and an empty answer both cancel.
  if (answer.isEmpty()) {
    dialog.reject();
    return;
  }
  dialog.selectFile(answer);
  static_cast<QDialog&>(dialog).accept();   // QFileDialog::accept() is protected
  // Rejecting a dialog that accepting left up keeps a later poll from feeding it the next queued
  // path.
  if (dialog.isVisible()) dialog.reject();  // not accepted: do not ask again
}

}  // namespace uitest
