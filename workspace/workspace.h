// The digitizing workspace: its whole state (WorkspaceState, held privately) and one method per
// command, named after the window event that triggers it.
//
// The workspace knows nothing of the window toolkit; it reads controls, runs dialogs and hands
// the views their changed pictures only through the WindowPort it is given, which must outlive
// it. Commands run to completion on the caller's thread; errors leave them as exceptions whose
// message is the text the user sees.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "scan/column_sample.h"
#include "workspace/history.h"
#include "workspace/sample_table.h"
#include "workspace/window_port.h"
#include "workspace/workspace_state.h"

namespace workspace {

enum class MouseButton { Left, Right, Middle };

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

class Workspace {
 public:
  explicit Workspace(WindowPort& port);
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Load Picture: the open dialog, then OpenPicture with the path chosen.
  void N2Click();
  // Loads the picture file at `path` as Load Picture does after its dialog: a file of several
  // pages or a PDF document asks its questions, a cancelled question changes nothing, and a
  // failure leaves as an exception with the workspace as it was.
  void OpenPicture(const std::string& path);
  // The pixel limit and the available-memory figure every later load checks against.
  void SetLoadLimits(loader::LoadLimits limits) { loadLimits_ = std::move(limits); }
  // A mouse release over the picture view: the right button places the pointer square.
  void Image1MouseUp(MouseButton button, ShiftState shift, int X, int Y);
  // The same release over the picture pixel `point`, for a view that shows picture pixels
  // where they are (zoomed or fitted) and so turns the mouse position into a picture point
  // itself.
  void Image1PixelMouseUp(MouseButton button, ShiftState shift, gfx::Point point);
  // Erase: paints the pointer square of SrcBitmap over and redraws the display copy.
  void Erase1Click();
  // A mouse release over the pointer frame: left picks the line colour, right the background.
  void Image2MouseUp(MouseButton button, ShiftState shift, int X, int Y);
  // New Map: clears the overlays and arms border drawing.
  void Grid1Click();
  // A mouse press over the picture view: with MapMode set, the left button adds a border point
  // (with Shift to the bottom border, otherwise to the top border).
  void Image1MouseDown(MouseButton button, ShiftState shift, int X, int Y);
  // The same press over the picture pixel `point` (see Image1PixelMouseUp).
  void Image1PixelMouseDown(MouseButton button, ShiftState shift, gfx::Point point);
  // Scan: checks the preconditions, completes the borders, samples every column, draws the curve.
  void Scan1Click();
  // Trace Curve: arms the trace, once the colours are picked (otherwise Scan's messages say
  // what is missing).
  void TraceCurve1Click();
  // Esc: the trace is no longer armed.
  void TraceDisarm();
  // The left press on the picture view that an armed trace waits for, over picture pixel
  // `pixel` (nothing in the margin beside the picture); `reach` is how many picture pixels the
  // view shows in the distance a click may miss the line by. Follows the curve from the line
  // pixel nearest the press and makes the band around it, as New Map and border points would;
  // the trace is disarmed whatever comes of it.
  void TraceCurveAt(std::optional<gfx::Point> pixel, int reach);
  // Save: writes the page file and advances the page number.
  void Save1Click();
  // Export CSV: writes the samples as a table, in the axes' units when they are calibrated.
  void ExportCsv1Click();
  // Copy: puts the same table on the clipboard, tab-separated, with the desktop's decimal
  // separator.
  void Copy1Click();
  // Keep Curve: keeps the last scan's samples within the exported span, with the line colour, as
  // the next numbered curve, which the view draws until the next load.
  void KeepCurve1Click();

  // Undo and Redo: back to the state before the newest step, and forward again over the steps
  // undone since the last new one. The steps are the commands that change the state, except a
  // load (which empties the history), Save, Export CSV and Copy, and placing the pointer.
  void Undo1Click();
  void Redo1Click();
  // The edit of an Axes value field ended (Enter, or the field lost the focus): the field's next
  // edit is a step of its own.
  void AxesValueEditEnd();
  const History& UndoHistory() const { return history_; }

  // The main window is about to close: true when it may. While the samples of the last scan
  // have been neither saved, exported nor copied, that is the user's answer to the question.
  bool FormCloseQuery();

  // The Axes window's commands. A row's Pick arms it (or disarms it when it is armed already);
  // the next left release in the pointer frame then picks its position.
  void AxesPickClick(AxisRow row);
  void AxesValueChange(AxisRow row, const std::string& text);
  void AxesLogClick(Axis axis, bool logarithmic);
  // Esc, or the Axes window closed: no Pick stays armed.
  void AxesDisarm();
  // A left release on the picture view over picture pixel `pixel`, where the view shows picture
  // pixels large enough to aim at (the window decides where that is): with a Pick armed, the
  // pixel becomes that row's position, or, off the picture, nothing is picked; the Pick ends
  // either way. Without an armed Pick nothing happens. Like a pick in the pointer frame it
  // belongs to the pick alone.
  void AxesPickOnView(gfx::Point pixel);
  // The Axes window's "Pointer:" line for the mouse over picture pixel `pixel`; see
  // pointer_readout.h.
  std::string PointerReadout(gfx::Point pixel) const;

  // Fills Values[1] ... Values[SampleCount - 1].
  void ScanAllColumns();
  // The mean height of the line pixels of picture column x within its band, not rounded.
  long double SampleColumn(int x);

  // The side of the pointer square in picture pixels, from the track bar's current position.
  int FrameSize();
  // The square Erase would paint now: PointerPos and FrameSize, the right and bottom edges
  // excluded.
  gfx::Rect PointerSquare();
  // Picture point of a view point, from the view size recorded at the last load; nothing while
  // no view size is recorded (before the first load, or when the view had no size at the load).
  std::optional<gfx::Point> PicturePoint(int X, int Y) const;

  // The whole state, to read, copy or compare. Only the commands change it.
  const WorkspaceState& State() const { return state_; }

  // Fixtures of tests and benchmarks, built in code instead of by commands; never for the window.
  // SetStateForTests installs a whole state, with its own SrcBitmap, and shows that picture
  // whole on the display copy (no overlays), as a load does. EditStateForTests lets `edit`
  // change any field but SrcBitmap, and leaves the display copy as `edit` left it; it throws
  // std::logic_error when `edit` gave SrcBitmap another size or pixel memory (a write into its
  // pixels cannot be told, so none may be made).
  void SetStateForTests(WorkspaceState state);
  void EditStateForTests(const std::function<void(WorkspaceState&)>& edit);
  // Empties the history and gives it other limits than 100 steps within 64 MB.
  void SetHistoryLimitsForTests(std::size_t maxSteps, std::size_t budgetBytes) {
    history_ = History(maxSteps, budgetBytes);
    ReportHistory();
  }

  // The canvases the commands draw with, on the pictures and with the tools of the state.
  const gfx::Canvas& SrcCanvas() const { return srcCanvas_; }
  const gfx::DisplayCanvas& DisplayCanvas() const { return displayCanvas_; }

 private:
  // Makes the command it lives in one undo step: made at the command's entry, it keeps the state
  // as it was, and when it goes, a change of what a step restores becomes the newest step. The
  // edits of one Axes value field (`valueEdit`) make one step until AxesValueEditEnd. Inside
  // another one it does nothing, so that a command may run others as part of it.
  class HistoryStep {
   public:
    explicit HistoryStep(Workspace& ws, std::optional<AxisRow> valueEdit = std::nullopt);
    HistoryStep(const HistoryStep&) = delete;
    HistoryStep& operator=(const HistoryStep&) = delete;
    ~HistoryStep();
    // The command is about to paint `square` of SrcBitmap: the step keeps its pixels.
    void KeepPixels(const gfx::Rect& square);

   private:
    Workspace& ws_;
    bool recording_ = false;
    bool tooLarge_ = false;
    std::optional<AxisRow> valueEdit_;
    UndoStep step_;
  };
  // SrcBitmap, DisplayCopy and FramePicture, taken out of the state while the rest of it is
  // copied, compared or exchanged.
  struct Pictures {
    gfx::Bitmap source;
    DisplayPicture display;
    gfx::Bitmap frame;
  };
  Pictures TakePictures() noexcept;
  void PutPictures(Pictures& pictures) noexcept;
  // A copy of the state without its pictures.
  WorkspaceState StateWithoutPictures();
  // The state equals `other` in everything a step restores.
  bool SameAsStep(WorkspaceState& other) noexcept;
  // Ends a step of `recorded` into the history.
  void EndStep(UndoStep& recorded, bool tooLarge, std::optional<AxisRow> valueEdit);
  // Exchanges the live state with the state `step` holds and shows the result.
  void Exchange(UndoStep& step);
  // Tells the port whether Undo and Redo have a step to take.
  void ReportHistory();
  // What New Map and a trace both begin with: the display copy without overlays, border drawing
  // armed, the border pen on the display copy.
  void StartMapDrawing();
  // Draws a line on the display copy with its pen, recording it in DisplayStrokes.
  void DisplayLineTo(int x, int y);
  // Draws SrcBitmap onto the display copy, removing every overlay, without a report.
  void ClearDisplayCopy();
  // Draws SrcBitmap onto the display copy and DisplayStrokes over it, and reports the change
  // with `sourceChanges`.
  void RedrawStrokes(std::span<const gfx::Rect> sourceChanges);

  // Stretches the pointer square of SrcBitmap onto the whole pointer frame picture.
  void CopyPointerFrame();
  // Draws SrcBitmap onto the display copy at (0, 0), removing every overlay, and reports the
  // change together with `sourceChanges`, the parts of SrcBitmap just changed.
  void RedrawDisplayCopy(std::span<const gfx::Rect> sourceChanges = {});
  // Tells the port which rectangles of the display copy changed since the last report, and
  // `alsoChanged`.
  void ReportDisplayChanges(std::span<const gfx::Rect> alsoChanged = {});
  // Tells the port the colour test as it stands (see WindowPort::ShowColourTest).
  void ReportColourTest();
  // The samples as a table for Export CSV and Copy, or nothing after showing why not.
  std::optional<std::string> SamplesAsTable(const TableFormat& format);
  // The colour test of the scan, the trace and the tint: the line colour and Threshold.
  scan::LineMatch LineTest() const {
    return {state_.LineR, state_.LineG, state_.LineB, state_.Threshold};
  }
  // Picture column x with the rows its band covers.
  scan::ColumnBand BandOf(int x) const {
    const auto column = static_cast<std::size_t>(x);
    return {x, state_.TopBorder[column], state_.BottomBorder[column]};
  }
  // Scan's message for colours not yet picked, or null when they are.
  const char* MissingColoursMessage() const;
  // Hands the view the lines of the kept curves.
  void ShowKeptCurves();
  // What Export CSV, Copy and Keep Curve say before a scan of the current picture.
  static constexpr const char* kScanFirst = "Scan the curve first";
  // The pointer frame pixel (X, Y) picks the armed axis row's position; see axes_pick.cpp.
  void PickAxisPoint(int X, int Y);
  // Ends the armed Pick, giving its row `position` when there is one, and shows the axes.
  void EndPick(std::optional<gfx::Point> position);

  WindowPort& port_;
  // Changed by the commands alone (and the fixture setters), so that every change of SrcBitmap
  // is followed by a redraw of the whole display copy, which shares SrcBitmap's pixels.
  WorkspaceState state_;
  // What loads check against: a setting of the window's surroundings, not workspace state.
  loader::LoadLimits loadLimits_;
  History history_;
  // How many HistoryStep objects are alive: only the outermost records.
  int openSteps_ = 0;
  gfx::Canvas srcCanvas_{state_.SrcBitmap, state_.SrcTools};
  gfx::DisplayCanvas displayCanvas_{state_.DisplayCopy, state_.DisplayTools};
  gfx::Canvas frameCanvas_{state_.FramePicture, state_.FrameTools};
};

}  // namespace workspace
