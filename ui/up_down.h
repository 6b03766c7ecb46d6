// An up-down control bound to an edit box: a 16-bit position within a range, shown as a number
// in the edit box, stepped by a pair of small arrow buttons or the Up and Down keys in the edit.
//
// The position is not kept in step with typing. Reading it first looks at the edit box: text
// that is a whole number within the range becomes the position, any other text is ignored and
// the last position stands. Setting it clamps to the range and writes the number into the edit
// box. Any text can be typed into the edit box; the arrows never wrap around.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

class QLineEdit;
class QToolButton;

namespace ui {

// The value of `text` when it is a whole decimal number (an optional '-' followed by one or
// more digits and nothing else) between `min` and `max`; otherwise nothing.
std::optional<int> WholeNumberInRange(const QString& text, int min, int max);

class UpDown : public QWidget {
  Q_OBJECT
 public:
  // `edit` is the bound edit box, a widget of the same window that outlives this control.
  UpDown(QWidget* parent, QLineEdit* edit, int min, int max, int position);

  // The position, after taking a valid number typed into the edit box.
  int Position();
  // Stores `value` clamped to the range and writes it into the edit box.
  void SetPosition(int value);
  // Reads the position, then moves it by `delta` within the range.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* edit_;
  QToolButton* up_;
  QToolButton* down_;
  int min_;
  int max_;
  std::int16_t position_;
};

}  // namespace ui
