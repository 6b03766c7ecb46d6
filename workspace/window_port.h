// The window operations the workspace needs, in the workspace's own words.
//
// The workspace talks to the window only through this interface; the main window implements it
// and tests use a fake that records calls and answers dialogs from a queue. The workspace owns
// the pictures both views show and hands them to the port with every report of a change, so the
// port never reaches back into the workspace. A picture handed over stays where it is, alive,
// until the workspace is destroyed; it changes only as later calls report.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "scan/column_sample.h"
#include "workspace/axes.h"
#include "workspace/display_picture.h"
#include "workspace/kept_curve.h"

namespace workspace {

// The main window's client area below the menu bar as designed, and the picture view's part of
// it; the window may be enlarged later.
inline constexpr gfx::Size kDesignedClientSize{617, 434};
inline constexpr gfx::Size kDesignedViewSize{447, 434};
// TrackBar1 runs from 0 to this; FrameSize is this fraction of the picture's height.
inline constexpr int kTrackBarRange = 200;

enum class Swatch { LineColour /* Label2 */, Background /* Label1 */ };
enum class StatusLabel {
  TopBorder /* Label6 */,
  BottomBorder /* Label7 */,
  ReadyToSave /* Label3 */
};

// The loader's questions (the page of a file of several, a PDF document's password, page and
// resolution, and the wait for its render) are the window's dialogs: the port is the loader's
// page chooser. The window's render wait is the one wait that lets it repaint, with a progress
// dialog and Cancel once it has lasted about half a second.
class WindowPort : public loader::PageChooser {
 public:
  // The open-picture dialog: the chosen path, or nothing when the user cancels.
  virtual std::optional<std::string> RunOpenPictureDialog() = 0;
  // A picture was loaded from `path` (as it was given): the window offers it again later.
  virtual void PictureFileOpened(const std::string& path) = 0;
  // The save dialog started with `suggestedName`: the full path chosen, or nothing on cancel.
  virtual std::optional<std::string> RunSaveDialog(const std::string& suggestedName) = 0;
  // The modal message box; returns when the user has closed it.
  virtual void ShowMessage(const std::string& text) = 0;
  // Asks `question` with the buttons Quit and Cancel: true when the user chose Quit.
  virtual bool ConfirmQuit(const std::string& question) = 0;
  // The main window's own cursor: busy (hourglass) or the default.
  virtual void SetBusyCursor(bool busy) = 0;

  virtual int TrackBar1Position() = 0;
  // Up-down positions: reading first takes a valid whole number typed into the bound edit box.
  virtual int UpDown1Position() = 0;
  // Clamps to the control's range and writes the number into the bound edit box.
  virtual void SetUpDown1Position(int value) = 0;
  virtual int UpDown2Position() = 0;

  virtual gfx::Size Image1ClientSize() = 0;
  // The display copy was replaced (a load): the picture view must show `picture` whole.
  virtual void PictureViewReplaced(const DisplayPicture& picture) = 0;
  // These rectangles of the display copy `picture` changed (picture coordinates, clipped to it).
  virtual void PictureViewChanged(const DisplayPicture& picture,
                                  std::span<const gfx::Rect> changed) = 0;
  // The pointer frame's picture changed to `frame`; repaint it now.
  virtual void PointerFrameChanged(const gfx::Bitmap& frame) = 0;
  // Sets a swatch's background colour and repaints it at once. The value may be kInvalidColour.
  virtual void SetSwatchColour(Swatch which, gfx::Colour colour) = 0;
  virtual void SetLabelVisible(StatusLabel which, bool visible) = 0;
  // The colour test a scan would apply now (the line colour and Threshold), or nothing while no
  // line colour has been picked; told at every colour pick and at every load, for the window to
  // show which pixels pass it.
  virtual void ShowColourTest(const std::optional<scan::LineMatch>& test) = 0;

  // The axes calibration changed (a pick armed or made, a value or flag, a load): the Axes
  // window and the crosses on the picture view must show `axes`.
  virtual void AxesChanged(const AxesCalibration& axes) = 0;
  // The picture view must draw these lines of the kept curves over the display copy, instead of
  // those it drew before (none after a load).
  virtual void ShowKeptCurves(std::span<const CurveLine> lines) = 0;
  // Whether Undo and Redo have a step to take; told whenever that may have changed.
  virtual void ShowHistory(bool canUndo, bool canRedo) = 0;
  // The export dialog: the full path chosen (it has asked before replacing a file), or nothing.
  virtual std::optional<std::string> RunExportDialog() = 0;
  // Puts UTF-8 `text` on the clipboard.
  virtual void SetClipboardText(const std::string& text) = 0;
  // The decimal separator of the desktop's language.
  virtual std::string DecimalSeparator() = 0;
};

}  // namespace workspace
