// Colour calibration: a release over the pointer frame picks the line colour (left button) or
// the background colour (right button), and the background pick derives Threshold from the
// squared distance between the two colours and the factor of UpDown2.
//
// The colour is read from the frame's own picture, so after a reduction it need not be a pixel
// of SrcBitmap, and a release outside the frame reads the invalid colour (all channels 255).
// While an axis Pick is armed, the left release picks the axis point instead (axes_pick.cpp).
#include <cstdint>
#include <optional>

#include "workspace/picture_point.h"
#include "workspace/workspace.h"

namespace workspace {

void Workspace::Image2MouseUp(MouseButton button, ShiftState /*shift*/, int X, int Y) {
  if (button == MouseButton::Middle) return;
  const HistoryStep step(*this);
  if (button == MouseButton::Left && state_.Axes.Armed) {
    PickAxisPoint(X, Y);
    return;
  }
  const gfx::Colour c = state_.FramePicture.Pixel(X, Y);
  const int r = gfx::RedOf(c);
  const int g = gfx::GreenOf(c);
  const int b = gfx::BlueOf(c);

  if (button == MouseButton::Left) {
    state_.LineR = r;
    state_.LineG = g;
    state_.LineB = b;
    state_.NeedBackground = true;
    state_.NoColors = false;
    state_.LineSwatch = c;
    port_.SetSwatchColour(Swatch::LineColour, c);
    ReportColourTest();
    return;
  }

  const int k = port_.UpDown2Position();
  const int d2 = gfx::SquaredColourDistance(state_.LineR, state_.LineG, state_.LineB, r, g, b);
  // The factor is meant to be 1 to 9, but the product is taken in 64 bits so that no position
  // the control could report overflows.
  const int t = SaturateToInt(static_cast<std::int64_t>(k) * d2 / 10);
  if (t < state_.Threshold || state_.NeedBackground) state_.Threshold = t;
  state_.NeedBackground = false;
  state_.BackgroundSwatch = c;
  port_.SetSwatchColour(Swatch::Background, c);
  ReportColourTest();
}

void Workspace::ReportColourTest() {
  // A background pick before any line colour changes Threshold, but no test is defined yet.
  port_.ShowColourTest(state_.NoColors ? std::nullopt : std::optional(LineTest()));
}

}  // namespace workspace
