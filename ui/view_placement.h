// Where a picture lies in the picture view for each way of showing it, and which picture pixel a
// view pixel shows.
//
// Everything here is in the view's device pixels and plain integers, without the window toolkit,
// so the mapping can be checked against its definition in tests. A placement is the pair of
// rectangles the graphics layer's stretching copy is given: view pixel d of `content` (counted
// from its near edge) shows the picture pixels from source.left + floor(d * sw / cw) on, which
// is the same formula the view's pixels are computed with, so a click hits the pixel it shows.
#pragma once

#include <optional>

#include "gfx/geometry.h"

namespace ui {

enum class ViewMode {
  // The picture fills the whole view, without keeping its proportions.
  Stretch,
  // The picture as large as fits with its proportions kept, centred.
  Fit,
  // A power-of-two zoom, scrolled when larger than the view.
  Zoom,
};

// The zoom steps are 2^kMinZoomStep ... 2^kMaxZoomStep view pixels per picture pixel.
constexpr int kMinZoomStep = -6;
constexpr int kMaxZoomStep = 5;

struct ViewPlacement {
  // Where the picture's pixels lie in the view, already moved by the scroll position; it may
  // reach beyond the view on any side.
  gfx::Rect content;
  // The picture pixels mapped onto `content`; below zoom 1 it is rounded up to whole blocks and
  // may reach beyond the picture, whose missing pixels count as white.
  gfx::Rect source;
  friend bool operator==(const ViewPlacement&, const ViewPlacement&) = default;
};

// The size the picture takes in the view, before scrolling.
gfx::Size ContentSize(ViewMode mode, int zoomStep, gfx::Size picture, gfx::Size viewport);

// The largest scroll position in each direction (0 where the picture fits).
gfx::Point MaxScroll(ViewMode mode, int zoomStep, gfx::Size picture, gfx::Size viewport);

// The placement for a viewport of `viewport` pixels scrolled to `scroll` (clamped here). A
// picture smaller than the viewport is centred in it.
ViewPlacement PlaceInView(ViewMode mode, int zoomStep, gfx::Size picture, gfx::Size viewport,
                          gfx::Point scroll);

// The picture pixel shown at view pixel `viewPixel`; nothing in the margin around the picture.
std::optional<gfx::Point> PicturePixelAt(const ViewPlacement& placement, gfx::Size picture,
                                         gfx::Point viewPixel);

// The first view pixel of `content` that shows picture column (or row) `picturePixel`: the
// smallest d with floor(d * sourceLength / contentLength) >= picturePixel - sourceStart.
int ViewEdgeOf(int picturePixel, int sourceStart, int sourceLength, int contentStart,
               int contentLength);

// The zoom step just above (`up`) or just below the scale of `placement` for this picture,
// within the zoom steps.
int NextZoomStep(const ViewPlacement& placement, gfx::Size picture, bool up);

}  // namespace ui
