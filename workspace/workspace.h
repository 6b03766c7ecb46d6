// The digitizing workspace: every piece of working state under its own name, and one method per
// command, named after the window event that triggers it.
//
// The workspace knows nothing of the window toolkit; it reads controls, runs dialogs and reports
// changed pictures only through the WindowPort it is given, which must outlive it. It owns the
// three pictures: SrcBitmap (the picture as loaded, changed only by Erase, scanned, never shown),
// DisplayCopy (what the picture view shows, with the border lines and the curve drawn on it) and
// FramePicture (the 128 x 128 picture of the pointer frame). DisplayCopy shares SrcBitmap's
// pixels except in the tiles drawn on, so every command that changes SrcBitmap (Erase, a load)
// redraws the display copy whole right after. All coordinates of its fields are
// picture coordinates. Commands run to completion on the caller's thread; errors leave them as
// exceptions whose message is the text the user sees.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/geometry.h"
#include "scan/Scangr.h"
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

  // The pictures of the two views and the canvases the commands draw with.
  gfx::CopyOnWriteBitmap DisplayCopy;
  gfx::Bitmap FramePicture;
  gfx::Canvas& SrcCanvas() { return srcCanvas_; }
  gfx::DisplayCanvas& DisplayCanvas() { return displayCanvas_; }
  gfx::Canvas& FrameCanvas() { return frameCanvas_; }

 private:
  // Picture point of a view point, from the view size recorded at the last load; nothing while
  // no view size is recorded (before the first load, or when the view had no size at the load).
  std::optional<gfx::Point> PicturePoint(int X, int Y) const;
  // Stretches the pointer square of SrcBitmap onto the whole pointer frame picture.
  void CopyPointerFrame();
  // Draws SrcBitmap onto the display copy at (0, 0), removing every overlay, and reports the
  // change together with `sourceChanges`, the parts of SrcBitmap just changed.
  void RedrawDisplayCopy(std::span<const gfx::Rect> sourceChanges = {});
  // Tells the port which rectangles of the display copy changed since the last report, and
  // `alsoChanged`.
  void ReportDisplayChanges(std::span<const gfx::Rect> alsoChanged = {});

  WindowPort& port_;
  gfx::Canvas srcCanvas_{SrcBitmap};
  gfx::DisplayCanvas displayCanvas_{DisplayCopy};
  gfx::Canvas frameCanvas_{FramePicture};
};

}  // namespace workspace
