// The digitizing workspace: its whole state (WorkspaceState, held privately) and one method per
// command, named after the window event that triggers it.
//
// The workspace knows nothing of the window toolkit; it reads controls, runs dialogs and hands
// the views their changed pictures only through the WindowPort it is given, which must outlive
// it. Commands run to completion on the caller's thread; errors leave them as exceptions whose
// message is the text the user sees.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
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
  // Save: writes the page file and advances the page number.
  void Save1Click();
  // Export CSV: writes the samples as a table, in the axes' units when they are calibrated.
  void ExportCsv1Click();
  // Copy: puts the same table on the clipboard, tab-separated, with the desktop's decimal
  // separator.
  void Copy1Click();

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

  // The canvases the commands draw with, on the pictures and with the tools of the state.
  const gfx::Canvas& SrcCanvas() const { return srcCanvas_; }
  const gfx::DisplayCanvas& DisplayCanvas() const { return displayCanvas_; }

 private:
  // Stretches the pointer square of SrcBitmap onto the whole pointer frame picture.
  void CopyPointerFrame();
  // Draws SrcBitmap onto the display copy at (0, 0), removing every overlay, and reports the
  // change together with `sourceChanges`, the parts of SrcBitmap just changed.
  void RedrawDisplayCopy(std::span<const gfx::Rect> sourceChanges = {});
  // Tells the port which rectangles of the display copy changed since the last report, and
  // `alsoChanged`.
  void ReportDisplayChanges(std::span<const gfx::Rect> alsoChanged = {});
  // The samples as a table for Export CSV and Copy, or nothing after showing why not.
  std::optional<std::string> SamplesAsTable(const TableFormat& format);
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
  gfx::Canvas srcCanvas_{state_.SrcBitmap, state_.SrcTools};
  gfx::DisplayCanvas displayCanvas_{state_.DisplayCopy, state_.DisplayTools};
  gfx::Canvas frameCanvas_{state_.FramePicture, state_.FrameTools};
};

}  // namespace workspace
