// Rasterising pen lines onto a picture (a Bitmap or a CopyOnWriteBitmap), clipped, for the
// canvas.
//
// Endpoints may lie anywhere in the 32-bit range: every pixel is computed directly from the
// endpoints in wide integer arithmetic, only for the part of the line inside the bitmap, so a
// line from far outside costs no more than its visible part. Each function appends the
// rectangles it changed to `changes` as strips of at most kStripLength steps along the line's
// major axis, so a view can refresh a long diagonal line without refreshing its bounding box.
#pragma once

#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/geometry.h"

namespace gfx {

inline constexpr int kStripLength = 64;
// Wider pens draw as this wide; it keeps the wide line's exact arithmetic within 128 bits.
inline constexpr int kMaxPenWidth = 1 << 20;

// The classic integer line of a 1-pixel pen from `from` to `to`, leaving out the last pixel.
// Along the major axis (x when |dx| >= |dy|) it sets one pixel per step t in [0, n), n = |major
// delta|; the minor coordinate moves by round(t * |minor delta| / n) with halves rounded away
// from `from`. A zero-length line draws nothing.
template <class Picture>
void DrawThinLine(Picture& target, Point from, Point to, Colour colour, std::vector<Rect>& changes);

// A line `width` pixels wide with round ends: every pixel whose centre lies within width / 2 of
// the segment from `from` to `to` (a zero-length line gives a round dot). For an odd width the
// pixel centres are the integer points, so the line is centred on the pixel row or column it
// runs along; for an even width they sit half a pixel down and right of them (a width 4
// horizontal line at y covers rows y-2 to y+1). Widths above kMaxPenWidth draw as kMaxPenWidth.
template <class Picture>
void DrawWideLine(Picture& target, Point from, Point to, int width, Colour colour,
                  std::vector<Rect>& changes);

}  // namespace gfx
