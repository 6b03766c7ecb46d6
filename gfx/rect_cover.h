// Turning a list of possibly overlapping rectangles into disjoint ones that cover the same
// pixels, so that work done per pixel of a set of changes is done once per pixel.
#pragma once

#include <span>
#include <vector>

#include "gfx/geometry.h"

namespace gfx {

// Disjoint rectangles covering exactly the pixels of `rects` inside `within`: runs of pixels in
// a row, joined down the rows while the runs stay the same. Costs one byte per pixel of the
// rectangles' bounding box.
std::vector<Rect> DisjointCover(std::span<const Rect> rects, const Rect& within);

}  // namespace gfx
