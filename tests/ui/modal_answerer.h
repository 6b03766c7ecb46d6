// Answers the message boxes and file dialogs that a command opens, and records what they showed.
//
// A command runs its modal boxes to completion before it returns, so a test cannot answer them
// after the call. The answerer polls QApplication::activeModalWidget() from a timer, which keeps
// firing inside the box's own event loop, looks at the box, and closes it: a message box with
// the configured key, a file dialog with the next queued answer (an empty answer, or none left,
// cancels). It lives for the span of one test step.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

namespace uitest {

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttonCount = 0;
  bool okIsTheButton = false;
  bool closedByKey = false;  // the answering key closed the box
  int textWidth = 0;         // the width of the label that shows the text
  QRect frame;
  QRect screen;
};

struct SeenFileDialog {
  QString title;
  QStringList nameFilters;
  QString defaultSuffix;
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
  QFileDialog::Options options;
  bool sizeGripEnabled = false;
  QString typedName;  // the text of the file name box when the dialog came up
};

class ModalAnswerer : public QObject {
 public:
  ModalAnswerer();

  // Answers for the next file dialogs, oldest first: a path to accept, or "" to cancel.
  std::deque<QString> fileAnswers;
  // The key that closes each message box.
  int boxKey = Qt::Key_Return;
  // Run on each dialog or box before it is answered.
  std::function<void(QFileDialog&)> onFileDialog;
  std::function<void(QMessageBox&)> onBox;
  // Answers any other modal dialog while it is up (called at every poll); true when it did.
  // Without it, or when it returns false, the dialog is rejected.
  std::function<bool(QDialog&)> onOtherDialog;

  std::vector<SeenBox> boxes;
  std::vector<SeenFileDialog> fileDialogs;
  int otherModals = 0;  // modal widgets of any other kind, closed with reject()

 private:
  void Poll();
  void Answer(QMessageBox& box);
  void Answer(QFileDialog& dialog);

  QTimer timer_;
};

}  // namespace uitest
