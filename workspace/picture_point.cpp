// The overflow-free integer helpers, and the workspace's view-to-picture point and pointer
// square size built on them.
#include "workspace/picture_point.h"

#include <limits>
#include <optional>

#include "workspace/workspace.h"

namespace workspace {

int SaturateToInt(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

int MulDivTruncate(int a, int b, int c) {
  // |a * b| < 2^62 and c != 0, so neither the product nor the quotient overflows 64 bits.
  return SaturateToInt(static_cast<std::int64_t>(a) * b / c);
}

int SaturatingAdd(int a, int b) { return SaturateToInt(static_cast<std::int64_t>(a) + b); }

std::optional<gfx::Point> StretchedPicturePoint(int X, int Y, gfx::Size picture,
                                                gfx::Size recordedView) {
  if (recordedView.width == 0 || recordedView.height == 0) return std::nullopt;
  return gfx::Point{MulDivTruncate(X, picture.width, recordedView.width),
                    MulDivTruncate(Y, picture.height, recordedView.height)};
}

std::optional<gfx::Point> Workspace::PicturePoint(int X, int Y) const {
  return StretchedPicturePoint(X, Y, {state_.PicWidth, state_.PicHeight},
                               {state_.ViewWidth, state_.ViewHeight});
}

int Workspace::FrameSize() {
  return MulDivTruncate(port_.TrackBar1Position(), state_.PicHeight, kTrackBarRange);
}

}  // namespace workspace
