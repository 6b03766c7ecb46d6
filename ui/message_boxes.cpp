// The message box and the error box.
#include "ui/message_boxes.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace ui {

namespace {

// A box of the program's own. QMessageBox fixes its size from its text and buttons when it is
// shown and again whenever its layout asks; a one-line text gives a box so narrow that the title
// bar cuts the title short, so each time the box is widened to its title after that. The message
// box then moves to the middle of the screen rather than over its parent.
class KelvaraBox : public QMessageBox {
 public:
  enum class Place { OverParent, ScreenCentre };

  KelvaraBox(Icon icon, const QString& text, Place place, QWidget* parent)
      : QMessageBox(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, parent),
        place_(place) {
    setTextFormat(Qt::PlainText);
  }

 protected:
  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) WidenToTitle();
    return handled;
  }

  void changeEvent(QEvent* event) override {
    QMessageBox::changeEvent(event);
    WidenToTitle();
  }

  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (event->spontaneous()) return;
    WidenToTitle();
    if (place_ != Place::ScreenCentre || screen() == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->geometry().center());
    move(frame.topLeft());
  }

 private:
  void WidenToTitle() {
    const int wanted = MinimumWidthForTitle(windowTitle());
    if (width() < wanted) setFixedWidth(wanted);
  }

  Place place_;
};

}  // namespace

int MinimumWidthForTitle(const QString& title) {
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  // A title bar's buttons are about two lines of its text square.
  constexpr int kButtonsBesideTheTitle = 4;
  return metrics.horizontalAdvance(title) + kButtonsBesideTheTitle * 2 * metrics.height();
}

void ShowMessage(QWidget* parent, const QString& text) {
  KelvaraBox box(QMessageBox::NoIcon, text, KelvaraBox::Place::ScreenCentre, parent);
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
  KelvaraBox box(QMessageBox::Critical, ErrorBoxText(message), KelvaraBox::Place::OverParent,
                 parent);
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
