// A window port for benchmarks: it shows nothing, records nothing (so long runs do not grow),
// answers the open dialog once with `openAnswer` and every other dialog with "cancelled".
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "workspace/window_port.h"

namespace bench {

// Each query gets a fixed answer except the open-dialog path, the TrackBar1 position and the
// Image1 client size, which come from the public fields so a benchmark can set them before a run.
class QuietWindowPort : public workspace::WindowPort {
 public:
  // Emptied by each RunOpenPictureDialog call, so it must be set again before every open that
  // should find a file.
  std::optional<std::string> openAnswer;
  int trackBar1 = 5;
  // Starts at the workspace's designed view size.
  gfx::Size image1Client = workspace::kDesignedViewSize;

  std::optional<std::string> RunOpenPictureDialog() override {
    // std::exchange returns the stored answer and leaves an empty optional behind, so a second
    // dialog without a new assignment returns no path.
    return std::exchange(openAnswer, {});
  }
  std::optional<int> ChoosePage(const std::vector<loader::PageInfo>&,
                                const std::function<gfx::Bitmap(int, gfx::Size)>&) override {
    return std::nullopt;
  }
  std::optional<std::string> AskPdfPassword(bool) override { return std::nullopt; }
  std::optional<loader::PdfPageChoice> ChoosePdfPage(const loader::PdfPageQuestion&) override {
    return std::nullopt;
  }
  bool WaitForPdfRender(const loader::RenderReply&,
                        std::chrono::steady_clock::time_point) override {
    // Returns true at once without examining the reply or the deadline.
    return true;
  }
  std::optional<std::string> RunSaveDialog(const std::string&) override { return std::nullopt; }
  void PictureFileOpened(const std::string&) override {}
  void ShowMessage(const std::string&) override {}
  bool ConfirmQuit(const std::string&) override { return true; }
  void SetBusyCursor(bool) override {}
  int TrackBar1Position() override { return trackBar1; }
  int UpDown1Position() override { return 1; }
  void SetUpDown1Position(int) override {}
  int UpDown2Position() override { return 5; }
  gfx::Size Image1ClientSize() override { return image1Client; }
  void PictureViewReplaced(const workspace::DisplayPicture&) override {}
  void PictureViewChanged(const workspace::DisplayPicture&,
                          std::span<const gfx::Rect> changed) override {
    // Handing the rectangles' address to DoNotOptimize keeps the optimizer from dropping the work
    // that computed them, while nothing is stored.
    benchmark::DoNotOptimize(changed.data());
  }
  void PointerFrameChanged(const gfx::Bitmap&) override {}
  void SetSwatchColour(workspace::Swatch, gfx::Colour) override {}
  void SetLabelVisible(workspace::StatusLabel, bool) override {}
  void ShowColourTest(const std::optional<scan::LineMatch>&) override {}
  void ShowHistory(bool, bool) override {}
  void AxesChanged(const workspace::AxesCalibration&) override {}
  void ShowKeptCurves(std::span<const workspace::CurveLine>) override {}
  std::optional<std::string> RunExportDialog() override { return std::nullopt; }
  void SetClipboardText(const std::string&) override {}
  // Fixed at a point, whatever the machine's locale.
  std::string DecimalSeparator() override { return "."; }
};

}  // namespace bench
