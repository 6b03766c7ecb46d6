// Border mapping: New Map arms the drawing, and each left press on the picture view adds a point
// to the top border (or, with Shift, to the bottom border), filling the border's row for every
// column between its last point and the new one by straight-line interpolation.
//
// A border whose last column is 0 has no point yet, so its next point starts it afresh with a
// horizontal run from the left edge. A point may lie beyond the picture (the view can have grown
// since the load); it is kept as the border's last point as it is, while only the columns the
// picture has are ever written.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "workspace/picture_point.h"
#include "workspace/workspace.h"

namespace workspace {
namespace {

// lastY + ((i - lastX) * (y - lastY)) / (x - lastX) for lastX <= i < x: the product first, then
// a division truncating toward zero, then the addition. Both factors are below 2^32 in
// magnitude, so the product of their magnitudes fits in 64 unsigned bits for any int inputs;
// where a 32-bit product would not overflow, the result is the same.
int InterpolatedRow(int lastX, int lastY, int x, int y, int i) {
  const std::int64_t run = static_cast<std::int64_t>(x) - lastX;
  const std::int64_t along = static_cast<std::int64_t>(i) - lastX;
  const std::int64_t rise = static_cast<std::int64_t>(y) - lastY;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(along) *
                                  static_cast<std::uint64_t>(std::llabs(rise)) /
                                  static_cast<std::uint64_t>(run);
  // magnitude < |rise| < 2^32, so the step and the sum stay between lastY and y.
  const std::int64_t step =
      rise < 0 ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return SaturateToInt(lastY + step);
}

// Fills the columns lastX ... x - 1 that the border array has; nothing when x <= lastX.
void FillBorder(std::vector<int>& border, int lastX, int lastY, int x, int y) {
  if (x <= lastX) return;
  const int first = std::max(lastX, 0);
  const int end =
      static_cast<int>(std::min<std::int64_t>(x, static_cast<std::int64_t>(border.size())));
  for (int i = first; i < end; ++i)
    border[static_cast<std::size_t>(i)] = InterpolatedRow(lastX, lastY, x, y, i);
}

}  // namespace

void Workspace::Grid1Click() {
  if (!state_.PictureLoaded) return;
  const HistoryStep step(*this);
  state_.TopLastX = 0;
  state_.BottomLastX = 0;
  StartMapDrawing();
  state_.BottomDefined = false;
  state_.TopDefined = false;
  port_.SetLabelVisible(StatusLabel::TopBorder, false);
  port_.SetLabelVisible(StatusLabel::BottomBorder, false);
}

void Workspace::StartMapDrawing() {
  RedrawDisplayCopy();
  state_.MapMode = true;
  displayCanvas_.SetPenWidth(kBorderPenWidth);
  displayCanvas_.SetPenColour(gfx::clGreen);
}

void Workspace::Image1MouseDown(MouseButton button, ShiftState shift, int X, int Y) {
  if (button != MouseButton::Left || !state_.MapMode) return;
  const std::optional<gfx::Point> picturePoint = PicturePoint(X, Y);
  if (!picturePoint) return;
  Image1PixelMouseDown(button, shift, *picturePoint);
}

void Workspace::Image1PixelMouseDown(MouseButton button, ShiftState shift, gfx::Point point) {
  if (button != MouseButton::Left || !state_.MapMode) return;
  const HistoryStep step(*this);

  // Only Shift chooses the border; Ctrl and Alt are ignored.
  const bool bottom = shift.shift;
  std::vector<int>& border = bottom ? state_.BottomBorder : state_.TopBorder;
  int& lastX = bottom ? state_.BottomLastX : state_.TopLastX;
  int& lastY = bottom ? state_.BottomLastY : state_.TopLastY;
  int& firstX = bottom ? state_.BottomFirstX : state_.TopFirstX;
  (bottom ? state_.BottomDefined : state_.TopDefined) = true;
  port_.SetLabelVisible(bottom ? StatusLabel::BottomBorder : StatusLabel::TopBorder, true);

  if (lastX == 0) {
    firstX = point.x;
    lastY = point.y;
    displayCanvas_.MoveTo(0, point.y);
    DisplayLineTo(point.x, point.y);
  }
  FillBorder(border, lastX, lastY, point.x, point.y);
  // The pen position belongs to the display copy, not to a border, so this joins the point to
  // whatever was drawn last; at a border's first point it has no length.
  DisplayLineTo(point.x, point.y);
  lastX = point.x;
  lastY = point.y;
  ReportDisplayChanges();
}

}  // namespace workspace
