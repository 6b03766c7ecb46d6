// The workspace's window operations carried out on the main window's Qt controls.
#pragma once

#include "workspace/window_port.h"

namespace ui {

// Declared only, since the port holds just a reference to the form and needs its full type only
// where its methods are defined.
class TForm1;

// Implements workspace::WindowPort, so the workspace reaches the main window's controls through
// this interface alone.
class QtWindowPort : public workspace::WindowPort {
 public:
  // `form` owns the port; the port uses its controls only when called, and shows the pictures
  // the calls hand over.
  explicit QtWindowPort(TForm1& form) : form_(form) {}

  std::optional<std::string> RunOpenPictureDialog() override;
  void PictureFileOpened(const std::string& path) override;
  // `thumbnail` makes a page's picture from a page number and a size bound; the std::function is
  // passed by reference, so it may be called only while ChoosePage runs.
  std::optional<int> ChoosePage(
      const std::vector<loader::PageInfo>& pages,
      const std::function<gfx::Bitmap(int, gfx::Size)>& thumbnail) override;
  std::optional<std::string> AskPdfPassword(bool afterWrongOne) override;
  std::optional<loader::PdfPageChoice> ChoosePdfPage(
      const loader::PdfPageQuestion& question) override;
  // The deadline is a fixed point on the steady clock rather than a duration, so changes to the
  // wall clock do not move it.
  bool WaitForPdfRender(const loader::RenderReply& reply,
                        std::chrono::steady_clock::time_point deadline) override;
  std::optional<std::string> RunSaveDialog(const std::string& suggestedName) override;
  void ShowMessage(const std::string& text) override;
  bool ConfirmQuit(const std::string& question) override;
  void SetBusyCursor(bool busy) override;

  int TrackBar1Position() override;
  int UpDown1Position() override;
  void SetUpDown1Position(int value) override;
  int UpDown2Position() override;

  gfx::Size Image1ClientSize() override;
  void PictureViewReplaced(const workspace::DisplayPicture& picture) override;
  // `changed` is a view into the caller's rectangles and is valid only during the call; copy them
  // to keep them.
  void PictureViewChanged(const workspace::DisplayPicture& picture,
                          std::span<const gfx::Rect> changed) override;
  void PointerFrameChanged(const gfx::Bitmap& frame) override;
  void SetSwatchColour(workspace::Swatch which, gfx::Colour colour) override;
  void SetLabelVisible(workspace::StatusLabel which, bool visible) override;
  void ShowColourTest(const std::optional<scan::LineMatch>& test) override;
  void ShowHistory(bool canUndo, bool canRedo) override;
  void AxesChanged(const workspace::AxesCalibration& axes) override;
  void ShowKeptCurves(std::span<const workspace::CurveLine> lines) override;
  std::optional<std::string> RunExportDialog() override;
  void SetClipboardText(const std::string& text) override;
  std::string DecimalSeparator() override;

 private:
  // A reference, so the port cannot be pointed at another form and the class has no copy
  // assignment.
  TForm1& form_;
};

}  // namespace ui
