// The up-down control: the read and set rules, the arrow buttons and the arrow keys.
#include "ui/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace ui {

std::optional<int> WholeNumberInRange(const QString& text, int min, int max) {
  const bool negative = text.startsWith(u'-');
  const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
  // A lone '-' or empty text has no digits and gives nothing.
  if (digits.isEmpty()) return std::nullopt;
  // Accumulate with a ceiling so that any number of digits is read without overflow.
  constexpr long long kCeiling = 1'000'000'000'000LL;
  long long magnitude = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    // For example "00042" gives 42; twenty nines stop at 10^12, above any int max, so they fail
    // the range check instead of wrapping.
    magnitude = std::min(kCeiling, magnitude * 10 + (c.unicode() - u'0'));
  }
  // "-0" reads as 0.
  const long long value = negative ? -magnitude : magnitude;
  if (value < min || value > max) return std::nullopt;
  return static_cast<int>(value);
}

UpDown::UpDown(QWidget* parent, QLineEdit* edit, int min, int max, int position)
    : QWidget(parent),
      edit_(edit),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      min_(min),
      max_(max),
      position_(0) {
  for (QToolButton* button : {up_, down_}) {
    // The buttons never take focus, so the text cursor stays in the edit box while they are
    // clicked.
    button->setFocusPolicy(Qt::NoFocus);
    // Holding an arrow repeats its clicked signal, and each repeat steps once.
    button->setAutoRepeat(true);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setFocusPolicy(Qt::NoFocus);
  // Lets eventFilter catch the edit box's Up and Down keys.
  edit_->installEventFilter(this);
  // position_ starts at 0 only until here, where the given start is clamped and written into the
  // edit box.
  SetPosition(position);
}

int UpDown::Position() {
  if (const std::optional<int> typed = WholeNumberInRange(edit_->text(), min_, max_)) {
    // Invalid text leaves the last position: with range 0..100 and text "abc", the previous
    // position is returned.
    position_ = static_cast<std::int16_t>(*typed);
  }
  return position_;
}

void UpDown::SetPosition(int value) {
  // Clamped before narrowing: with range 1..50, SetPosition(80) stores 50 and shows "50".
  position_ = static_cast<std::int16_t>(std::clamp(value, min_, max_));
  edit_->setText(QString::number(position_));
}

// Reading first makes a step start from a valid typed number: text "7" then Up gives 8; at the
// maximum, Up leaves the maximum.
void UpDown::Step(int delta) { SetPosition(Position() + delta); }

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // Returning true stops the key from reaching the edit box.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* /*event*/) {
  // The up button takes the top half, rounded down, and the down button the rest; a height of 21
  // gives 10 and 11.
  const int upHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

}  // namespace ui
