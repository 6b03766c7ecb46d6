// The Axes window's commands: arming a row's Pick, picking its position in the pointer frame or
// on the picture view, and the values and log flags typed there.
//
// A pick takes the picture pixel that the frame pixel shows: per axis PointerPos +
// floor(X * FrameSize / 128), the first source pixel of the frame pixel's block under the
// stretch rule, so it is the same pixel whether the square was enlarged or reduced. A left
// release while a Pick is armed belongs to the pick alone: it leaves the line colour and the
// threshold as they were. A pick on the view takes the pixel the window names; which clicks
// there count as picks (how large the view shows the pixels) is the window's to decide.
#include <cstdint>

#include "workspace/workspace.h"

namespace workspace {
namespace {

// The picture index that frame pixel `f` shows along one axis, or nothing when it shows none.
std::optional<int> SourceIndex(int corner, int f, int frameSize, int pictureSize) {
  if (f < 0 || f >= kFrameSide || frameSize <= 0) return std::nullopt;
  const std::int64_t index = corner + std::int64_t{f} * frameSize / kFrameSide;
  if (index < 0 || index >= pictureSize) return std::nullopt;
  return static_cast<int>(index);
}

}  // namespace

void Workspace::EndPick(std::optional<gfx::Point> position) {
  const AxisRow row = *state_.Axes.Armed;
  state_.Axes.Armed.reset();
  if (position) state_.Axes[row].Position = *position;
  port_.AxesChanged(state_.Axes);
}

void Workspace::PickAxisPoint(int X, int Y) {
  const int side = FrameSize();
  const std::optional<int> column = SourceIndex(state_.PointerPos.x, X, side, state_.PicWidth);
  const std::optional<int> pictureRow = SourceIndex(state_.PointerPos.y, Y, side, state_.PicHeight);
  EndPick(column && pictureRow ? std::optional(gfx::Point{*column, *pictureRow}) : std::nullopt);
}

void Workspace::AxesPickOnView(gfx::Point pixel) {
  if (!state_.Axes.Armed) return;
  const HistoryStep step(*this);
  const bool onPicture =
      pixel.x >= 0 && pixel.x < state_.PicWidth && pixel.y >= 0 && pixel.y < state_.PicHeight;
  EndPick(onPicture ? std::optional(pixel) : std::nullopt);
}

void Workspace::AxesPickClick(AxisRow row) {
  if (state_.Axes.Armed == row) {
    state_.Axes.Armed.reset();
  } else {
    state_.Axes.Armed = row;
    // One click, one meaning: an armed trace would take the press of the same click.
    TraceDisarm();
  }
  port_.AxesChanged(state_.Axes);
}

void Workspace::AxesValueChange(AxisRow row, const std::string& text) {
  if (state_.Axes[row].Value == text) return;
  const HistoryStep step(*this, row);
  state_.Axes[row].Value = text;
  port_.AxesChanged(state_.Axes);
}

void Workspace::AxesLogClick(Axis axis, bool logarithmic) {
  if (state_.Axes.LogOf(axis) == logarithmic) return;
  const HistoryStep step(*this);
  state_.Axes.LogOf(axis) = logarithmic;
  port_.AxesChanged(state_.Axes);
}

void Workspace::AxesDisarm() {
  if (!state_.Axes.Armed) return;
  state_.Axes.Armed.reset();
  port_.AxesChanged(state_.Axes);
}

}  // namespace workspace
