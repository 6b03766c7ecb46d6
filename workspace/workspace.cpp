// Construction of the workspace, the fixture setters of tests and benchmarks, and the drawing
// helpers every command shares.
#include "workspace/workspace.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace workspace {

Workspace::Workspace(WindowPort& port) : port_(port) {}

void Workspace::SetStateForTests(WorkspaceState state) {
  // Assigned field by field into the held state, so the canvases keep drawing on its members.
  state_ = std::move(state);
  state_.DisplayCopy = DisplayPicture(state_.SrcBitmap);
  state_.DisplayStrokes.clear();
  history_.Clear();
  ReportHistory();
  srcCanvas_.TakeChanges();
  displayCanvas_.TakeChanges();
  frameCanvas_.TakeChanges();
}

void Workspace::EditStateForTests(const std::function<void(WorkspaceState&)>& edit) {
  const gfx::Colour* const pixels = state_.SrcBitmap.Data();
  const gfx::Size size = state_.SrcBitmap.Dimensions();
  edit(state_);
  if (state_.SrcBitmap.Data() != pixels || state_.SrcBitmap.Dimensions() != size)
    throw std::logic_error("SrcBitmap changes by a load, by Erase or by SetStateForTests");
}

void Workspace::RedrawDisplayCopy(std::span<const gfx::Rect> sourceChanges) {
  ClearDisplayCopy();
  ReportDisplayChanges(sourceChanges);
}

void Workspace::ClearDisplayCopy() {
  // Only the tiles drawn on are dropped: the rest of the display copy already shows SrcBitmap,
  // which is why a change of SrcBitmap is reported on its own.
  displayCanvas_.Draw(0, 0, state_.SrcBitmap);
  state_.DisplayStrokes.clear();
}

void Workspace::RedrawStrokes(std::span<const gfx::Rect> sourceChanges) {
  displayCanvas_.Draw(0, 0, state_.SrcBitmap);
  std::vector<gfx::Rect> changed = DrawStrokes(state_.DisplayCopy, state_.DisplayStrokes);
  changed.insert(changed.end(), sourceChanges.begin(), sourceChanges.end());
  ReportDisplayChanges(changed);
}

void Workspace::DisplayLineTo(int x, int y) {
  StrokeLineTo(displayCanvas_, state_.DisplayStrokes, x, y);
}

void Workspace::ReportDisplayChanges(std::span<const gfx::Rect> alsoChanged) {
  std::vector<gfx::Rect> changed = displayCanvas_.TakeChanges();
  changed.insert(changed.end(), alsoChanged.begin(), alsoChanged.end());
  if (!changed.empty()) port_.PictureViewChanged(state_.DisplayCopy, changed);
}

}  // namespace workspace
