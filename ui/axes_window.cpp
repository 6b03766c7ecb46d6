// The Axes window's controls and the routing of what the user does there.
#include "ui/axes_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSizePolicy>
#include <string>

#include "ui/Un1Kelvara.h"
#include "ui/window_placement.h"
#include "workspace/pointer_readout.h"

namespace ui {
namespace {

using workspace::Axis;
using workspace::AxisRow;

// An unpicked row shows a placeholder text instead of coordinates.
QString PositionText(const std::optional<gfx::Point>& position) {
  if (!position) return QStringLiteral("not picked");
  return QStringLiteral("%1, %2").arg(position->x).arg(position->y);
}

}  // namespace

AxesWindow::AxesWindow(TForm1& form) : QWidget(&form, Qt::Window), form_(form) {
  setObjectName(QStringLiteral("AxesWindow"));
  setWindowTitle(QStringLiteral("Axes"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Position"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Value"), this), 0, 3);

  // Row 0 holds the column headings. Each X2 and Y2 row takes one more grid row below it for its
  // axis's Logarithmic box.
  int gridRow = 1;
  for (const AxisRow row : workspace::kAxisRows) {
    const auto i = static_cast<std::size_t>(row);
    const QString name = QString::fromLatin1(workspace::AxisRowName(row));
    grid->addWidget(new QLabel(name, this), gridRow, 0);
    PickButtons[i] = new QPushButton(QStringLiteral("Pick"), this);
    PickButtons[i]->setObjectName(QStringLiteral("Pick_") + name);
    PickButtons[i]->setCheckable(true);
    PositionLabels[i] = new QLabel(this);
    PositionLabels[i]->setObjectName(QStringLiteral("Position_") + name);
    // The label is sized for the widest usual position from the start, so picking a point does not
    // widen the column.
    PositionLabels[i]->setMinimumWidth(
        PositionLabels[i]->fontMetrics().horizontalAdvance(QStringLiteral("000000, 000000")));
    ValueEdits[i] = new QLineEdit(this);
    ValueEdits[i]->setObjectName(QStringLiteral("Value_") + name);
    grid->addWidget(PickButtons[i], gridRow, 1);
    grid->addWidget(PositionLabels[i], gridRow, 2);
    grid->addWidget(ValueEdits[i], gridRow, 3);
    // The row is captured by value, so each button and field reports its own row to the main
    // window's handlers.
    connect(PickButtons[i], &QPushButton::clicked, this, [this, row] { form_.AxesPickClick(row); });
    connect(ValueEdits[i], &QLineEdit::textEdited, this,
            [this, row](const QString& text) { form_.AxesValueChange(row, text.toStdString()); });
    // The edits of a field up to here are one undo step.
    connect(ValueEdits[i], &QLineEdit::editingFinished, this, [this] { form_.AxesValueEditEnd(); });
    // boxKeys_ is built by its default member initializer before this body runs, so it exists
    // here.
    boxKeys_->Watch(ValueEdits[i]);
    ++gridRow;
    // The log check box follows the second row of its axis. It goes into the LogXBox or LogYBox
    // field that ShowAxes sets later.
    if (row == AxisRow::X2 || row == AxisRow::Y2) {
      const Axis axis = row == AxisRow::X2 ? Axis::X : Axis::Y;
      auto* box = new QCheckBox(QStringLiteral("Logarithmic"), this);
      box->setObjectName(axis == Axis::X ? QStringLiteral("LogX") : QStringLiteral("LogY"));
      (axis == Axis::X ? LogXBox : LogYBox) = box;
      grid->addWidget(box, gridRow++, 1, 1, 3);
      connect(box, &QCheckBox::clicked, this,
              [this, axis](bool checked) { form_.AxesLogClick(axis, checked); });
    }
  }
  PointerLabel = new QLabel(this);
  PointerLabel->setObjectName(QStringLiteral("Pointer"));
  // Room for a usual line from the start, and no growing of the window as the mouse moves.
  PointerLabel->setMinimumWidth(PointerLabel->fontMetrics().horizontalAdvance(
      QStringLiteral("Pointer: 00000, 00000   x = -0.000000, y = -0.000000")));
  // The horizontal size hint is ignored, so longer pointer text never widens the grid. Only the
  // minimum width above holds.
  PointerLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  grid->addWidget(PointerLabel, gridRow++, 0, 1, 4);
  FailureLabel = new QLabel(this);
  FailureLabel->setObjectName(QStringLiteral("Failure"));
  FailureLabel->setWordWrap(true);
  grid->addWidget(FailureLabel, gridRow, 0, 1, 4);

  // Esc ends an armed Pick here as in the main window; the window stays open.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // The shortcut belongs to this window, so Esc typed here still reaches the main window's
  // handler.
  connect(escape, &QShortcut::activated, this, [this] { form_.EscapePress(); });
}

AxesWindow::~AxesWindow() {
  // Each field's editingFinished is cut off first, so a field losing focus while the window is
  // destroyed makes no call into form_.
  for (QLineEdit* edit : ValueEdits) disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
}

void AxesWindow::ShowBesideMainWindow() {
  // Only the first showing is placed. Later ones leave the window wherever the user has since put
  // it.
  if (!placed_) {
    PlaceFirstTime();
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

std::optional<WindowPlacement> AxesWindow::Placement() const {
  // Before the first showing there is no placement worth storing.
  if (!placed_) return std::nullopt;
  return WindowPlacement{pos(), size()};
}

void AxesWindow::PlaceFirstTime() {
  // Before its first showing the window has no frame yet; the desktop gives it the main
  // window's, so that is the frame the placement counts with.
  const QRect main = form_.frameGeometry();
  const QRect inside = form_.geometry();
  // The frame margins are the main window's outer geometry minus its inner geometry on each side.
  const QMargins frame(inside.left() - main.left(), inside.top() - main.top(),
                       main.right() - inside.right(), main.bottom() - inside.bottom());
  if (const std::optional<WindowPlacement> stored = StoredPlacement(StoredWindow::Axes)) {
    // The stored client size is grown by the frame before the check, so the whole framed window
    // must lie on one screen. Otherwise placement falls through to beside the main window.
    if (WhollyOnAScreen(QRect(stored->position, stored->size.grownBy(frame)))) {
      move(stored->position);
      resize(stored->size);
      return;
    }
  }
  // The window takes its layout's size first, so PlaceBeside counts with the real size.
  adjustSize();
  const QScreen* screen = form_.screen();
  // Without a screen, the main window's own frame bounds the placement.
  const QRect available = screen != nullptr ? screen->availableGeometry() : main;
  move(PlaceBeside(main, size().grownBy(frame), available));
}

void AxesWindow::ShowAxes(const workspace::AxesCalibration& axes) {
  for (const AxisRow row : workspace::kAxisRows) {
    const auto i = static_cast<std::size_t>(row);
    // Only the armed row's button is checked, so at most one shows pressed.
    PickButtons[i]->setChecked(axes.Armed == row);
    PositionLabels[i]->setText(PositionText(axes[row].Position));
    const QString value = QString::fromStdString(axes[row].Value);
    // The text is set only when it differs, so a field being typed into keeps its cursor.
    if (ValueEdits[i]->text() != value) ValueEdits[i]->setText(value);
  }
  LogXBox->setChecked(axes.LogX);
  LogYBox->setChecked(axes.LogY);
  FailureLabel->setText(QString::fromStdString(workspace::CheckAxes(axes).failure));
  ShowPointerLine();
}

void AxesWindow::ShowPointerAt(gfx::Point pixel) {
  // An unchanged pixel is skipped, so the readout is not recomputed on every mouse move within one
  // pixel.
  if (pointer_ == pixel) return;
  pointer_ = pixel;
  ShowPointerLine();
}

void AxesWindow::ForgetPointer() {
  pointer_.reset();
  ShowPointerLine();
}

void AxesWindow::ShowPointerLine() {
  // Without a pointer pixel the line shows the empty readout.
  const std::string text =
      pointer_ ? form_.Work().PointerReadout(*pointer_) : workspace::EmptyPointerReadout();
  PointerLabel->setText(QString::fromStdString(text));
}

void AxesWindow::closeEvent(QCloseEvent* event) {
  // The form is told only after the base close handling has run.
  QWidget::closeEvent(event);
  form_.AxesWindowClose();
}

}  // namespace ui
