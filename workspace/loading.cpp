// Load Picture: brings a BMP file into the workspace, derives the sampling grid, records the
// view size and gives both views their new pictures.
//
// Everything that can fail (reading the file, copying the picture, allocating the border arrays)
// happens before the first field changes, so a failed or cancelled load leaves the workspace
// exactly as it was and still usable.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/bmp_decoder.h"
#include "workspace/workspace.h"

namespace workspace {

void Workspace::N2Click() {
  const std::optional<std::string> path = port_.RunOpenPictureDialog();
  if (!path) return;

  gfx::Bitmap loaded = gfx::LoadBmpFile(*path);
  // A picture of the previous size (the next page of a diagram, say) is copied into the display
  // copy's own pixels later, which cannot fail; any other needs new pixels before anything
  // changes.
  const bool reuseDisplay = DisplayCopy.Dimensions() == loaded.Dimensions();
  std::optional<gfx::Bitmap> display;
  if (!reuseDisplay) display.emplace(loaded);
  // One entry per column; the border commands fill them.
  std::vector<int> top(static_cast<std::size_t>(loaded.Width()));
  std::vector<int> bottom(static_cast<std::size_t>(loaded.Width()));
  const gfx::Size view = port_.Image1ClientSize();

  Accum = Sectr();
  SrcBitmap = std::move(loaded);
  // The canvases are handed out by reference, so they are reset in place rather than replaced.
  srcCanvas_ = gfx::Canvas(SrcBitmap);
  PicWidth = SrcBitmap.Width();
  PicHeight = SrcBitmap.Height();
  ViewWidth = view.width;
  ViewHeight = view.height;
  StepX = std::max(1, PicWidth / 500);
  SampleCount = PicWidth / StepX;
  CopyPointerFrame();
  if (reuseDisplay) {
    DisplayCopy = SrcBitmap;
  } else {
    DisplayCopy = std::move(*display);
  }
  displayCanvas_ = gfx::Canvas(DisplayCopy);
  TopBorder = std::move(top);
  BottomBorder = std::move(bottom);
  TopLastX = 0;
  BottomLastX = 0;
  PictureLoaded = true;
  MapMode = false;
  // The next page of a diagram usually has the same axes: the values and log flags stay, the
  // positions belong to the old picture.
  for (AxisPoint& point : Axes.Points) point.Position.reset();
  Axes.Armed.reset();
  ScannedSinceLoad = false;

  port_.PictureViewReplaced();
  port_.PointerFrameChanged();
  port_.AxesChanged(Axes);
}

}  // namespace workspace
