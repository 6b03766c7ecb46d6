// Construction of the workspace and the drawing helpers every command shares.
#include "workspace/workspace.h"

#include <vector>

namespace workspace {

Workspace::Workspace(WindowPort& port) : port_(port) {}

void Workspace::RedrawDisplayCopy(std::span<const gfx::Rect> sourceChanges) {
  // Only the tiles drawn on are dropped: the rest of the display copy already shows SrcBitmap,
  // which is why a change of SrcBitmap is reported on its own.
  displayCanvas_.Draw(0, 0, SrcBitmap);
  ReportDisplayChanges(sourceChanges);
}

void Workspace::ReportDisplayChanges(std::span<const gfx::Rect> alsoChanged) {
  std::vector<gfx::Rect> changed = displayCanvas_.TakeChanges();
  changed.insert(changed.end(), alsoChanged.begin(), alsoChanged.end());
  if (!changed.empty()) port_.PictureViewChanged(DisplayCopy, changed);
}

}  // namespace workspace
