// The window port on the main window's controls.
#include "ui/qt_window_port.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <string>
#include <utility>
#include <vector>

#include "ui/Un1Kelvara.h"
#include "ui/axes_window.h"
#include "ui/control_colours.h"
#include "ui/message_boxes.h"
#include "ui/open_picture_dialog.h"
#include "ui/page_dialog.h"
#include "ui/pdf_page_choice.h"
#include "ui/pdf_prompts.h"
#include "ui/picture_view.h"
#include "ui/recent_menu.h"
#include "ui/save_dialog.h"
#include "ui/up_down.h"

namespace ui {

// The dialog starts in the folder the recent-files menu last recorded, which PictureFileOpened
// keeps up to date.
std::optional<std::string> QtWindowPort::RunOpenPictureDialog() {
  return ui::RunOpenPictureDialog(&form_, form_.OpenRecent1->LastFolder());
}

// Adding the path here also moves the folder the next open dialog starts in.
void QtWindowPort::PictureFileOpened(const std::string& path) { form_.OpenRecent1->Add(path); }

std::optional<int> QtWindowPort::ChoosePage(
    const std::vector<loader::PageInfo>& pages,
    const std::function<gfx::Bitmap(int, gfx::Size)>& thumbnail) {
  // The thumbnail callback is handed to the page dialog unchanged, with the window as the dialog's
  // parent.
  return ui::RunPageDialog(&form_, pages, thumbnail);
}

std::optional<std::string> QtWindowPort::AskPdfPassword(bool afterWrongOne) {
  return ui::AskPdfPassword(&form_, afterWrongOne);
}

std::optional<loader::PdfPageChoice> QtWindowPort::ChoosePdfPage(
    const loader::PdfPageQuestion& question) {
  return ui::RunPdfPageDialog(&form_, question);
}

bool QtWindowPort::WaitForPdfRender(const loader::RenderReply& reply,
                                    std::chrono::steady_clock::time_point deadline) {
  return ui::WaitForPdfRender(&form_, reply, deadline);
}

std::optional<std::string> QtWindowPort::RunSaveDialog(const std::string& suggestedName) {
  return ui::RunSaveDialog(&form_, suggestedName);
}

void QtWindowPort::ShowMessage(const std::string& text) {
  ui::ShowMessage(&form_, QString::fromStdString(text));
}

bool QtWindowPort::ConfirmQuit(const std::string& question) {
  return ui::AskQuitAnyway(&form_, QString::fromStdString(question));
}

// Every call below goes to a control of the main window's form, so the port holds no state of its
// own beyond it.
void QtWindowPort::SetBusyCursor(bool busy) { form_.SetBusyCursor(busy); }

int QtWindowPort::TrackBar1Position() { return form_.TrackBar1->value(); }

int QtWindowPort::UpDown1Position() { return form_.UpDown1->Position(); }

void QtWindowPort::SetUpDown1Position(int value) { form_.UpDown1->SetPosition(value); }

int QtWindowPort::UpDown2Position() { return form_.UpDown2->Position(); }

// Logical widget pixels, not device pixels, so on a scaled screen this differs from the picture
// view's ViewportSize.
gfx::Size QtWindowPort::Image1ClientSize() {
  return {form_.Image1->width(), form_.Image1->height()};
}

void QtWindowPort::PictureViewReplaced(const workspace::DisplayPicture& picture) {
  // A replaced picture is shown whole. The pointer square is drawn again and the axes window
  // forgets its pointer, so nothing taken from the previous picture stays on screen.
  form_.Image1->SetPicture(&picture);
  form_.ShowPointerSquare();
  form_.AxesWindow1->ForgetPointer();
}

void QtWindowPort::PictureViewChanged(const workspace::DisplayPicture& picture,
                                      std::span<const gfx::Rect> changed) {
  // A change of a picture the view does not show yet shows it whole.
  if (!form_.Image1->Shows(&picture)) {
    form_.Image1->SetPicture(&picture);
  } else {
    // Only the changed rectangles are recomputed, so the cost follows the view and not the
    // picture.
    form_.Image1->PictureChanged(changed);
  }
}

void QtWindowPort::PointerFrameChanged(const gfx::Bitmap& frame) {
  form_.Image2->SetPicture(&frame);
  // repaint() draws the pointer frame at once rather than waiting for the event loop, as update()
  // would.
  form_.Image2->repaint();
  form_.ShowPointerSquare();
}

void QtWindowPort::SetSwatchColour(workspace::Swatch which, gfx::Colour colour) {
  // Any swatch other than LineColour goes to Label1.
  QLabel* swatch = which == workspace::Swatch::LineColour ? form_.Label2 : form_.Label1;
  SetBackgroundColour(swatch, colour);
  swatch->repaint();
}

void QtWindowPort::SetLabelVisible(workspace::StatusLabel which, bool visible) {
  // Each of the three labels is shown or hidden independently; no other label is touched.
  switch (which) {
    case workspace::StatusLabel::TopBorder:
      form_.Label6->setVisible(visible);
      break;
    case workspace::StatusLabel::BottomBorder:
      form_.Label7->setVisible(visible);
      break;
    case workspace::StatusLabel::ReadyToSave:
      form_.Label3->setVisible(visible);
      break;
  }
}

void QtWindowPort::ShowColourTest(const std::optional<scan::LineMatch>& test) {
  // The test drives Show Matching Pixels; with no test the view tints nothing.
  form_.Image1->SetColourTest(test);
}

void QtWindowPort::ShowHistory(bool canUndo, bool canRedo) {
  form_.Undo1->setEnabled(canUndo);
  form_.Redo1->setEnabled(canRedo);
}

void QtWindowPort::AxesChanged(const workspace::AxesCalibration& axes) {
  form_.AxesWindow1->ShowAxes(axes);
  std::vector<PictureView::Mark> marks;
  for (const workspace::AxisRow row : workspace::kAxisRows) {
    // Only axis rows with a picked position become marks, each named after its row. SetMarks
    // replaces the whole list, so a row that lost its position loses its cross.
    if (axes[row].Position)
      marks.push_back({*axes[row].Position, QString::fromLatin1(workspace::AxisRowName(row))});
  }
  form_.Image1->SetMarks(std::move(marks));
}

void QtWindowPort::ShowKeptCurves(std::span<const workspace::CurveLine> lines) {
  std::vector<PictureView::Line> shown;
  for (const workspace::CurveLine& line : lines)
    shown.push_back({line.points, QColor(ToQRgb(line.colour))});
  form_.Image1->SetLines(std::move(shown));
}

std::optional<std::string> QtWindowPort::RunExportDialog() { return ui::RunExportDialog(&form_); }

void QtWindowPort::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

// Read from the default locale at each call, so a change of locale shows up in the next text
// produced.
std::string QtWindowPort::DecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace ui
