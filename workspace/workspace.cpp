// Construction of the workspace and the drawing helpers every command shares.
#include "workspace/workspace.h"

namespace workspace {

Workspace::Workspace(WindowPort& port) : port_(port) {}

void Workspace::RedrawDisplayCopy() {
  displayCanvas_.Draw(0, 0, SrcBitmap);
  ReportDisplayChanges();
}

void Workspace::ReportDisplayChanges() {
  const std::vector<gfx::Rect> changed = displayCanvas_.TakeChanges();
  if (!changed.empty()) port_.PictureViewChanged(DisplayCopy, changed);
}

}  // namespace workspace
