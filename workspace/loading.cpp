// Load Picture: brings a picture file into the workspace, derives the sampling grid, records the
// view size and gives both views their new pictures.
//
// Everything that can fail (reading the file, copying the picture, allocating the border arrays)
// happens before the first field changes, so a failed or cancelled load leaves the workspace
// exactly as it was and still usable. The new picture is decoded while the old one is kept,
// so a load briefly holds both; once the new one is in place the old one's pixels go back to
// the system, and between loads the process holds one picture.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "loader/picture_loader.h"
#include "workspace/workspace.h"

namespace workspace {

void Workspace::N2Click() {
  const std::optional<std::string> path = port_.RunOpenPictureDialog();
  if (path) OpenPicture(*path);
}

void Workspace::OpenPicture(const std::string& path) {
  std::optional<gfx::Bitmap> picture = loader::LoadPicture(path, port_, loadLimits_);
  if (!picture) return;
  gfx::Bitmap loaded = std::move(*picture);
  // The display copy shares the new picture's pixels; only its tile table is made here.
  DisplayPicture display(state_.SrcBitmap, loaded.Dimensions());
  // One entry per column; the border commands fill them.
  std::vector<int> top(static_cast<std::size_t>(loaded.Width()));
  std::vector<int> bottom(static_cast<std::size_t>(loaded.Width()));
  const gfx::Size view = port_.Image1ClientSize();

  state_.Accum = scan::Sectr();
  // The old pixels are released once nothing refers to them any more: the old display copy,
  // which shares them, is replaced below.
  gfx::Bitmap previous = std::exchange(state_.SrcBitmap, std::move(loaded));
  // The canvases start afresh on the new pictures: new tools, no changes left to report.
  state_.SrcTools = gfx::CanvasTools{};
  srcCanvas_.TakeChanges();
  state_.PicWidth = state_.SrcBitmap.Width();
  state_.PicHeight = state_.SrcBitmap.Height();
  state_.ViewWidth = view.width;
  state_.ViewHeight = view.height;
  state_.StepX = std::max(1, state_.PicWidth / kSampleGridColumns);
  state_.SampleCount = state_.PicWidth / state_.StepX;
  CopyPointerFrame();
  state_.DisplayCopy = std::move(display);
  state_.DisplayTools = gfx::CanvasTools{};
  displayCanvas_.TakeChanges();
  state_.TopBorder = std::move(top);
  state_.BottomBorder = std::move(bottom);
  state_.TopLastX = 0;
  state_.BottomLastX = 0;
  state_.PictureLoaded = true;
  state_.MapMode = false;
  // The next page of a diagram usually has the same axes: the values and log flags stay, the
  // positions belong to the old picture.
  for (AxisPoint& point : state_.Axes.Points) point.Position.reset();
  state_.Axes.Armed.reset();
  state_.ScannedSinceLoad = false;
  state_.SamplesUnsaved = false;
  state_.KeptCurves.clear();
  state_.ScanKept = false;
  state_.DisplayStrokes.clear();
  history_.Clear();
  ReportHistory();

  port_.PictureViewReplaced(state_.DisplayCopy);
  ShowKeptCurves();
  port_.PointerFrameChanged(state_.FramePicture);
  port_.AxesChanged(state_.Axes);
  ReportColourTest();
  port_.PictureFileOpened(path);
}

}  // namespace workspace
