// The digitizing workspace: every piece of working state under its own name, and one method per
// command, named after the window event that triggers it.
//
// The workspace knows nothing of the window toolkit; it reads controls, runs dialogs and reports
// changed pictures only through the WindowPort it is given, which must outlive it. It owns the
// three pictures: SrcBitmap (the picture as loaded, changed only by Erase, scanned, never shown),
// DisplayCopy (what the picture view shows, with the border lines and the curve drawn on it) and
// FramePicture (the 128 x 128 picture of the pointer frame). All coordinates of its fields are
// picture coordinates. Commands run to completion on the caller's thread; errors leave them as
// exceptions whose message is the text the user sees.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "scan/Scangr.h"
#include "workspace/sample_table.h"
#include "workspace/window_port.h"

namespace workspace {

enum class MouseButton { Left, Right, Middle };

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

inline constexpr int kFrameSide = 128;       // client size of the pointer frame
inline constexpr int kValueCapacity = 1002;  // SampleCount never exceeds 999

class Workspace {
 public:
  explicit Workspace(WindowPort& port);
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Load Picture.
  void N2Click();
  // A mouse release over the picture view: the right button places the pointer square.
  void Image1MouseUp(MouseButton button, ShiftState shift, int X, int Y);
  // Erase: paints the pointer square of SrcBitmap over and redraws the display copy.
  void Erase1Click();
  // A mouse release over the pointer frame: left picks the line colour, right the background.
  void Image2MouseUp(MouseButton button, ShiftState shift, int X, int Y);
  // New Map: clears the overlays and arms border drawing.
  void Grid1Click();
  // A mouse press over the picture view: with MapMode set, the left button adds a border point
  // (with Shift to the bottom border, otherwise to the top border).
  void Image1MouseDown(MouseButton button, ShiftState shift, int X, int Y);
  // Scan: checks the preconditions, completes the borders, samples every column, draws the curve.
  void Scan1Click();
  // Save: writes the page file and advances the page number.
  void Save1Click();
  // Export CSV: writes the samples as a table, in the axes' units when they are calibrated.
  void ExportCsv1Click();
  // Copy: puts the same table on the clipboard, tab-separated, with the desktop's decimal
  // separator.
  void Copy1Click();

  // The Axes window's commands. A row's Pick arms it (or disarms it when it is armed already);
  // the next left release in the pointer frame then picks its position.
  void AxesPickClick(AxisRow row);
  void AxesValueChange(AxisRow row, const std::string& text);
  void AxesLogClick(Axis axis, bool logarithmic);
  // Esc, or the Axes window closed: no Pick stays armed.
  void AxesDisarm();

  // Fills Values[1] ... Values[SampleCount - 1].
  void ScanAllColumns();
  // The mean height of the line pixels of picture column x within its band, not rounded.
  long double SampleColumn(int x);

  // The side of the pointer square in picture pixels, from the track bar's current position.
  int FrameSize();

  // --- State, under the names the rest of the program and its tests use. ---
  gfx::Bitmap SrcBitmap;
  int StepX = 0;
  int SampleCount = 0;
  int PicWidth = 0;
  int PicHeight = 0;
  gfx::Point PointerPos{0, 0};
  int ViewWidth = 0;
  int ViewHeight = 0;
  Sectr Accum;
  bool MapMode = false;
  bool PictureLoaded = false;
  int LineR = 0;
  int LineG = 0;
  int LineB = 0;
  int Threshold = 195075;  // 3 * 255 * 255: every colour but the opposite corner matches
  bool NeedBackground = false;
  bool NoColors = true;
  std::array<float, kValueCapacity> Values{};
  int TopLastX = 0;
  int TopLastY = 0;
  int BottomLastX = 0;
  int BottomLastY = 0;
  std::vector<int> TopBorder;
  std::vector<int> BottomBorder;
  bool BottomDefined = false;
  bool TopDefined = false;
  // The axes calibration; a load clears its positions and keeps its values and log flags.
  AxesCalibration Axes;
  // A scan has run since the last load, so Values belong to the picture shown.
  bool ScannedSinceLoad = false;

  // The pictures of the two views and the canvases the commands draw with.
  gfx::Bitmap DisplayCopy;
  gfx::Bitmap FramePicture;
  gfx::Canvas& SrcCanvas() { return srcCanvas_; }
  gfx::Canvas& DisplayCanvas() { return displayCanvas_; }
  gfx::Canvas& FrameCanvas() { return frameCanvas_; }

 private:
  // Picture point of a view point, from the view size recorded at the last load; nothing while
  // no view size is recorded (before the first load, or when the view had no size at the load).
  std::optional<gfx::Point> PicturePoint(int X, int Y) const;
  // Stretches the pointer square of SrcBitmap onto the whole pointer frame picture.
  void CopyPointerFrame();
  // Draws SrcBitmap onto the display copy at (0, 0), removing every overlay.
  void RedrawDisplayCopy();
  // The samples as a table for Export CSV and Copy, or nothing after showing why not.
  std::optional<std::string> SamplesAsTable(const TableFormat& format);
  // The pointer frame pixel (X, Y) picks the armed axis row's position; see axes_pick.cpp.
  void PickAxisPoint(int X, int Y);
  // Tells the port which rectangles of the display copy changed since the last report.
  void ReportDisplayChanges();

  WindowPort& port_;
  gfx::Canvas srcCanvas_{SrcBitmap};
  gfx::Canvas displayCanvas_{DisplayCopy};
  gfx::Canvas frameCanvas_{FramePicture};
};

}  // namespace workspace
