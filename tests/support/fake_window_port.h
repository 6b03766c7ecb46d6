// A WindowPort for headless tests: control values are plain fields, dialogs answer from queues,
// and every call that shows something is recorded, with the picture it handed over.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/client/pdf_document.h"
#include "workspace/window_port.h"

namespace testsupport {

class FakeWindowPort : public workspace::WindowPort {
 public:
  // Answers for the next dialogs, oldest first; an empty queue answers "cancelled".
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<std::optional<int>> pageAnswers;
  std::deque<std::optional<std::string>> passwordAnswers;
  std::deque<std::optional<loader::PdfPageChoice>> pdfPageAnswers;
  // Answers for the next quit questions (true: Quit); an empty queue answers Cancel.
  std::deque<bool> quitAnswers;
  // Runs inside the PDF page dialog, while its question's thumbnails and sizes can be asked.
  std::function<void(const loader::PdfPageQuestion&)> whilePdfPageDialog;
  // The render wait cancels at this wait (1 = the first); 0 never cancels.
  int cancelRenderAtWait = 0;
  // Runs at each render wait, while the render's helpers work.
  std::function<void()> whileRendering;

  int trackBar1 = 5;
  int upDown1 = 1;
  int upDown2 = 5;
  gfx::Size image1Client = workspace::kDesignedViewSize;

  std::vector<std::string> saveSuggestions;
  std::vector<std::string> messages;
  std::vector<bool> busyCursorCalls;  // every SetBusyCursor argument, in order
  bool busy = false;
  int openDialogRuns = 0;
  std::vector<std::string> openedFiles;                    // every PictureFileOpened path, in order
  std::vector<std::string> quitQuestions;                  // the text of every quit question
  std::vector<std::vector<loader::PageInfo>> pageChoices;  // the pages of every page dialog
  std::vector<bool> passwordAsks;   // afterWrongOne of every password question
  std::vector<int> pdfPageDialogs;  // the page count of every PDF page dialog
  int renderWaits = 0;
  int pictureViewReplaced = 0;
  std::vector<gfx::Rect> pictureViewChanges;
  int pointerFrameChanges = 0;
  // The pictures the last calls handed over, as the views would show them.
  const workspace::DisplayPicture* pictureViewShows = nullptr;
  const gfx::Bitmap* pointerFrameShows = nullptr;
  std::vector<std::pair<workspace::Swatch, gfx::Colour>> swatches;
  bool label6 = false, label7 = false, label3 = false;
  std::deque<std::optional<std::string>> exportAnswers;
  int exportDialogRuns = 0;
  std::optional<std::string> clipboard;
  std::string decimalSeparator = ".";
  // What the last ShowHistory said.
  bool canUndo = false;
  bool canRedo = false;
  // Every ShowColourTest argument, in order.
  std::vector<std::optional<scan::LineMatch>> colourTests;
  int axesChanges = 0;
  workspace::AxesCalibration shownAxes;              // as last reported
  std::vector<workspace::CurveLine> keptCurveLines;  // as last reported

  std::optional<std::string> RunOpenPictureDialog() override {
    ++openDialogRuns;
    return Next(openAnswers);
  }
  void PictureFileOpened(const std::string& path) override { openedFiles.push_back(path); }
  std::optional<int> ChoosePage(
      const std::vector<loader::PageInfo>& pages,
      const std::function<gfx::Bitmap(int, gfx::Size)>& /*thumbnail*/) override {
    pageChoices.push_back(pages);
    return Next(pageAnswers);
  }
  std::optional<std::string> AskPdfPassword(bool afterWrongOne) override {
    passwordAsks.push_back(afterWrongOne);
    return Next(passwordAnswers);
  }
  std::optional<loader::PdfPageChoice> ChoosePdfPage(
      const loader::PdfPageQuestion& question) override {
    pdfPageDialogs.push_back(question.pageCount);
    if (whilePdfPageDialog) whilePdfPageDialog(question);
    return Next(pdfPageAnswers);
  }
  bool WaitForPdfRender(const loader::RenderReply& reply,
                        std::chrono::steady_clock::time_point deadline) override {
    if (whileRendering) whileRendering();
    if (++renderWaits == cancelRenderAtWait) return false;
    pdfrender::WaitWithoutDialog(reply, deadline);
    return true;
  }
  std::optional<std::string> RunSaveDialog(const std::string& suggestedName) override {
    saveSuggestions.push_back(suggestedName);
    return Next(saveAnswers);
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool ConfirmQuit(const std::string& question) override {
    quitQuestions.push_back(question);
    if (quitAnswers.empty()) return false;
    const bool quit = quitAnswers.front();
    quitAnswers.pop_front();
    return quit;
  }
  void SetBusyCursor(bool b) override {
    busy = b;
    busyCursorCalls.push_back(b);
  }
  int TrackBar1Position() override { return trackBar1; }
  int UpDown1Position() override { return upDown1; }
  void SetUpDown1Position(int value) override {
    upDown1 = value < 1 ? 1 : value > 200 ? 200 : value;
  }
  int UpDown2Position() override { return upDown2; }
  gfx::Size Image1ClientSize() override { return image1Client; }
  void PictureViewReplaced(const workspace::DisplayPicture& picture) override {
    ++pictureViewReplaced;
    pictureViewShows = &picture;
  }
  void PictureViewChanged(const workspace::DisplayPicture& picture,
                          std::span<const gfx::Rect> changed) override {
    pictureViewShows = &picture;
    pictureViewChanges.insert(pictureViewChanges.end(), changed.begin(), changed.end());
  }
  void PointerFrameChanged(const gfx::Bitmap& frame) override {
    ++pointerFrameChanges;
    pointerFrameShows = &frame;
  }
  void SetSwatchColour(workspace::Swatch which, gfx::Colour colour) override {
    swatches.emplace_back(which, colour);
  }
  void SetLabelVisible(workspace::StatusLabel which, bool visible) override {
    switch (which) {
      case workspace::StatusLabel::TopBorder:
        label6 = visible;
        break;
      case workspace::StatusLabel::BottomBorder:
        label7 = visible;
        break;
      case workspace::StatusLabel::ReadyToSave:
        label3 = visible;
        break;
    }
  }
  void ShowColourTest(const std::optional<scan::LineMatch>& test) override {
    colourTests.push_back(test);
  }
  void ShowHistory(bool undo, bool redo) override {
    canUndo = undo;
    canRedo = redo;
  }
  void AxesChanged(const workspace::AxesCalibration& axes) override {
    ++axesChanges;
    shownAxes = axes;
  }
  void ShowKeptCurves(std::span<const workspace::CurveLine> lines) override {
    keptCurveLines.assign(lines.begin(), lines.end());
  }
  std::optional<std::string> RunExportDialog() override {
    ++exportDialogRuns;
    return Next(exportAnswers);
  }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  std::string DecimalSeparator() override { return decimalSeparator; }

 private:
  template <typename T>
  static std::optional<T> Next(std::deque<std::optional<T>>& q) {
    if (q.empty()) return std::nullopt;
    auto a = std::move(q.front());
    q.pop_front();
    return a;
  }
};

}  // namespace testsupport
