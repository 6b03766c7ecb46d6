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
#include "gfx/copy_on_write_bitmap.h"
#include "workspace/workspace.h"

namespace workspace {

void Workspace::N2Click() {
  const std::optional<std::string> path = port_.RunOpenPictureDialog();
  if (!path) return;

  gfx::Bitmap loaded = gfx::LoadBmpFile(*path);
  // The display copy shares the new picture's pixels; only its tile table is made here.
  gfx::CopyOnWriteBitmap display(SrcBitmap, loaded.Dimensions());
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
  DisplayCopy = std::move(display);
  displayCanvas_ = gfx::DisplayCanvas(DisplayCopy);
  TopBorder = std::move(top);
  BottomBorder = std::move(bottom);
  TopLastX = 0;
  BottomLastX = 0;
  PictureLoaded = true;
  MapMode = false;

  port_.PictureViewReplaced();
  port_.PointerFrameChanged();
}

}  // namespace workspace
