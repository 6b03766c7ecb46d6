// The message box and the error box.
#include "ui/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace ui {

namespace {

// A message box that stands in the middle of the screen rather than over its parent. QMessageBox
// wraps its text at half the screen's width at most and sizes itself when shown, so the box is
// centred after that.
class ScreenCentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (event->spontaneous() || screen() == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->geometry().center());
    move(frame.topLeft());
  }
};

}  // namespace

void ShowMessage(QWidget* parent, const QString& text) {
  ScreenCentredMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text,
                              QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setEscapeButton(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

QString ErrorBoxText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') text += u'.';
  return text;
}

void ShowErrorBox(QWidget* parent, std::string_view message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                  ErrorBoxText(message), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool AskQuitAnyway(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), question,
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  const QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  return box.clickedButton() == quit;
}

}  // namespace ui
