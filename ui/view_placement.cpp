// The placement arithmetic of the picture view, in 64 bits so that a 32 x zoom of a very wide
// picture cannot overflow on the way.
#include "ui/view_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ui {

namespace {

// length * 2^step for step >= 0; for step < 0 the number of whole blocks of 2^-step pixels
// that cover `length`.
int Scaled(int length, int step) {
  const std::int64_t l = length;
  const std::int64_t r = step >= 0 ? l << step : (l + (std::int64_t{1} << -step) - 1) >> -step;
  return static_cast<int>(std::min<std::int64_t>(r, 1 << 30));
}

// The near edge of a content of `length` in a viewport of `viewport` scrolled by `scroll`.
int NearEdge(int length, int viewport, int scroll) {
  if (length <= viewport) return (viewport - length) / 2;
  return -std::clamp(scroll, 0, length - viewport);
}

// floor(a / b) for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

gfx::Size ContentSize(ViewMode mode, int zoomStep, gfx::Size picture, gfx::Size viewport) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  switch (mode) {
    case ViewMode::Stretch:
      return viewport;
    case ViewMode::Fit: {
      const double scale = std::min(static_cast<double>(viewport.width) / picture.width,
                                    static_cast<double>(viewport.height) / picture.height);
      return {std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1,
                         std::max(viewport.width, 1)),
              std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1,
                         std::max(viewport.height, 1))};
    }
    case ViewMode::Zoom:
      return {Scaled(picture.width, zoomStep), Scaled(picture.height, zoomStep)};
  }
  return {};
}

gfx::Point MaxScroll(ViewMode mode, int zoomStep, gfx::Size picture, gfx::Size viewport) {
  const gfx::Size content = ContentSize(mode, zoomStep, picture, viewport);
  return {std::max(content.width - viewport.width, 0),
          std::max(content.height - viewport.height, 0)};
}

ViewPlacement PlaceInView(ViewMode mode, int zoomStep, gfx::Size picture, gfx::Size viewport,
                          gfx::Point scroll) {
  const gfx::Size content = ContentSize(mode, zoomStep, picture, viewport);
  const int left = NearEdge(content.width, viewport.width, scroll.x);
  const int top = NearEdge(content.height, viewport.height, scroll.y);
  gfx::Rect source{0, 0, picture.width, picture.height};
  if (mode == ViewMode::Zoom && zoomStep < 0) {
    // Whole blocks of 2^-zoomStep pixels: every view pixel then combines exactly one block.
    source.right = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(content.width) << -zoomStep, 1 << 30));
    source.bottom = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(content.height) << -zoomStep, 1 << 30));
  }
  return {{left, top, left + content.width, top + content.height}, source};
}

std::optional<gfx::Point> PicturePixelAt(const ViewPlacement& placement, gfx::Size picture,
                                         gfx::Point viewPixel) {
  const gfx::Rect& c = placement.content;
  const gfx::Rect& s = placement.source;
  if (c.Empty() || viewPixel.x < c.left || viewPixel.x >= c.right || viewPixel.y < c.top ||
      viewPixel.y >= c.bottom) {
    return std::nullopt;
  }
  const std::int64_t x =
      s.left + static_cast<std::int64_t>(viewPixel.x - c.left) * s.Width() / c.Width();
  const std::int64_t y =
      s.top + static_cast<std::int64_t>(viewPixel.y - c.top) * s.Height() / c.Height();
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return std::nullopt;
  return gfx::Point{static_cast<int>(x), static_cast<int>(y)};
}

int ViewEdgeOf(int picturePixel, int sourceStart, int sourceLength, int contentStart,
               int contentLength) {
  if (sourceLength <= 0) return contentStart;
  // floor(d * sl / cl) >= p  <=>  d >= ceil(p * cl / sl).
  const std::int64_t p = static_cast<std::int64_t>(picturePixel) - sourceStart;
  const std::int64_t d = -FloorDiv(-p * contentLength, sourceLength);
  return static_cast<int>(std::clamp<std::int64_t>(contentStart + d, -(1 << 30), 1 << 30));
}

int NextZoomStep(const ViewPlacement& placement, gfx::Size picture, bool up) {
  if (picture.width <= 0 || picture.height <= 0) return 0;
  const double scale = std::min(static_cast<double>(placement.content.Width()) / picture.width,
                                static_cast<double>(placement.content.Height()) / picture.height);
  // A scale within a hair of a step counts as that step.
  const double step = std::log2(std::max(scale, 1e-9));
  const int nearest = static_cast<int>(std::lround(step));
  const bool onStep = std::abs(step - nearest) < 1e-6;
  int next = up ? (onStep ? nearest + 1 : static_cast<int>(std::ceil(step)))
                : (onStep ? nearest - 1 : static_cast<int>(std::floor(step)));
  return std::clamp(next, kMinZoomStep, kMaxZoomStep);
}

}  // namespace ui
