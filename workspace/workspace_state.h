// Everything the workspace holds, as one value: the fields under the names the rest of the
// program and its tests use, its three pictures, and what each canvas draws with.
//
// The workspace holds this state and changes it by its commands alone. Tests copy the state
// before a command and compare it whole afterwards, the pictures by their pixels, so that "this
// changed nothing" covers every field. SrcBitmap is the picture as loaded (changed only by Erase,
// scanned, never shown), DisplayCopy what the picture view shows (with the border lines and the
// curve drawn on it) and FramePicture the 128 x 128 picture of the pointer frame. All coordinates
// are picture coordinates.
#pragma once

#include <array>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "scan/Scangr.h"
#include "workspace/axes.h"
#include "workspace/display_picture.h"
#include "workspace/display_strokes.h"
#include "workspace/kept_curve.h"
#include "workspace/sample_span.h"

namespace workspace {

inline constexpr int kFrameSide = 128;       // client size of the pointer frame
inline constexpr int kValueCapacity = 1002;  // SampleCount never exceeds 999
// A picture is sampled at about this many columns: StepX is its width over this, at least 1.
inline constexpr int kSampleGridColumns = 500;
// The pen widths of the border lines and of the scanned curve on the display copy.
inline constexpr int kBorderPenWidth = 3;
inline constexpr int kCurvePenWidth = 4;

// New state goes into this struct, so that the whole-state comparisons cover it.
struct WorkspaceState {
  gfx::Bitmap SrcBitmap;
  int StepX = 0;
  int SampleCount = 0;
  int PicWidth = 0;
  int PicHeight = 0;
  gfx::Point PointerPos{0, 0};
  int ViewWidth = 0;
  int ViewHeight = 0;
  scan::Sectr Accum;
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
  // The column of the point that started each border afresh since the last New Map (or the
  // first column of a trace): with TopLastX and BottomLastX it bounds the exported samples.
  int TopFirstX = 0;
  int BottomFirstX = 0;
  std::vector<int> TopBorder;
  std::vector<int> BottomBorder;
  bool BottomDefined = false;
  bool TopDefined = false;
  // The axes calibration; a load clears its positions and keeps its values and log flags.
  AxesCalibration Axes;
  // A scan has run since the last load, so Values belong to the picture shown.
  bool ScannedSinceLoad = false;
  // The samples of the last scan have been neither saved as a page file, exported nor copied;
  // closing the window asks first.
  bool SamplesUnsaved = false;
  // Trace Curve is armed: the next left press on the picture view starts the trace there.
  bool TraceArmed = false;
  // The curves Keep Curve kept since the last load, in the order kept, and whether the last
  // scan is the last of them (so that a table does not write it twice).
  std::vector<KeptCurve> KeptCurves;
  bool ScanKept = false;
  // What the last scan took its curve from: the span of its samples that the borders bounded
  // then, and the line colour. Export, Copy and Keep Curve use them, so that border points or a
  // colour picked after the scan (for the next curve) do not change what the scan's curve is.
  SampleSpan ScannedSpan;
  gfx::Colour ScannedColour = gfx::clBlack;

  // The colours the two swatches show: the last line and background picks, or the window's
  // colours at start.
  gfx::Colour LineSwatch = gfx::clBlack;
  gfx::Colour BackgroundSwatch = gfx::clWhite;

  // The pictures of the two views. DisplayCopy is SrcBitmap with DisplayStrokes drawn over it.
  DisplayPicture DisplayCopy;
  DisplayStrokeList DisplayStrokes;
  gfx::Bitmap FramePicture{kFrameSide, kFrameSide, gfx::clWhite};

  // The pen and brush of the canvases on SrcBitmap, DisplayCopy and FramePicture.
  gfx::CanvasTools SrcTools;
  gfx::CanvasTools DisplayTools;
  gfx::CanvasTools FrameTools;

  bool operator==(const WorkspaceState&) const = default;
};

}  // namespace workspace
