// The pointer frame and Erase: placing the pointer square with a right release over the picture
// view, magnifying it into the frame, and painting it over in the source picture.
//
// The square's right and bottom edges are PointerPos + FrameSize, added without overflow so that
// a pointer placed far beyond a wide picture still gives a well-formed (empty or clipped) square.
#include <optional>

#include "workspace/picture_point.h"
#include "workspace/workspace.h"

namespace workspace {
namespace {

gfx::Rect SquareAt(gfx::Point corner, int side) {
  return {corner.x, corner.y, SaturatingAdd(corner.x, side), SaturatingAdd(corner.y, side)};
}

}  // namespace

gfx::Rect Workspace::PointerSquare() { return SquareAt(state_.PointerPos, FrameSize()); }

void Workspace::CopyPointerFrame() {
  // Source pixels off the picture come out white; an empty square leaves the frame as it was.
  frameCanvas_.StretchDraw(state_.FramePicture.Bounds(), state_.SrcBitmap, PointerSquare());
  // The port is told that the whole frame changed, so the canvas's own record is not needed.
  frameCanvas_.TakeChanges();
}

void Workspace::Image1MouseUp(MouseButton button, ShiftState shift, int X, int Y) {
  // A left release off the pointer frame ends an armed axis Pick without picking.
  if (button == MouseButton::Left) AxesDisarm();
  if (button != MouseButton::Right) return;
  const std::optional<gfx::Point> point = PicturePoint(X, Y);
  if (!point) return;
  Image1PixelMouseUp(button, shift, *point);
}

void Workspace::Image1PixelMouseUp(MouseButton button, ShiftState /*shift*/, gfx::Point point) {
  if (button == MouseButton::Left) AxesDisarm();
  if (button != MouseButton::Right) return;
  state_.PointerPos = point;
  CopyPointerFrame();
  port_.PointerFrameChanged(state_.FramePicture);
}

void Workspace::Erase1Click() {
  const gfx::Rect square = PointerSquare();
  HistoryStep step(*this);
  step.KeepPixels(square);
  srcCanvas_.SetBrushColour(srcCanvas_.Pixel(state_.PointerPos.x, state_.PointerPos.y));
  srcCanvas_.Rectangle(square.left, square.top, square.right, square.bottom);
  // SrcBitmap is never shown itself: its changes reach the view through the display copy, which
  // shows them wherever it shares SrcBitmap's pixels.
  RedrawDisplayCopy(srcCanvas_.TakeChanges());
}

}  // namespace workspace
