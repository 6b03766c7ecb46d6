// The workspace's window operations carried out on the main window's Qt controls.
#pragma once

#include "workspace/window_port.h"

namespace ui {

class TForm1;

class QtWindowPort : public workspace::WindowPort {
 public:
  // `form` owns the port; the port uses its controls and its workspace only when called.
  explicit QtWindowPort(TForm1& form) : form_(form) {}

  std::optional<std::string> RunOpenPictureDialog() override;
  std::optional<std::string> RunSaveDialog(const std::string& suggestedName) override;
  void ShowMessage(const std::string& text) override;
  void SetBusyCursor(bool busy) override;

  int TrackBar1Position() override;
  int UpDown1Position() override;
  void SetUpDown1Position(int value) override;
  int UpDown2Position() override;

  gfx::Size Image1ClientSize() override;
  void PictureViewReplaced() override;
  void PictureViewChanged(std::span<const gfx::Rect> changed) override;
  void PointerFrameChanged() override;
  void SetSwatchColour(workspace::Swatch which, gfx::Colour colour) override;
  void SetLabelVisible(workspace::StatusLabel which, bool visible) override;
  void AxesChanged(const workspace::AxesCalibration& axes) override;
  std::optional<std::string> RunExportDialog() override;
  void SetClipboardText(const std::string& text) override;
  std::string DecimalSeparator() override;

 private:
  TForm1& form_;
};

}  // namespace ui
