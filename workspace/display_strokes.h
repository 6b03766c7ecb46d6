// The lines drawn on the display copy since it last showed SrcBitmap alone, as a value of the
// state: the display copy is then SrcBitmap with these strokes drawn over it, so an undo that
// restores the state draws the overlays again instead of keeping their pixels.
//
// A stroke is one pen (colour and width) moved along a polyline: from its first point by one
// line to each of the others, as the pen drew them, zero-length lines included (a wide pen draws
// a dot for them). Drawing the same strokes over the same picture gives the same pixels.
#pragma once

#include <vector>

#include "gfx/canvas.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"

namespace workspace {

struct DisplayStroke {
  gfx::Colour colour = gfx::clBlack;
  int width = 1;
  std::vector<gfx::Point> points;  // the pen's position, then the end of every line

  friend bool operator==(const DisplayStroke&, const DisplayStroke&) = default;
};

using DisplayStrokeList = std::vector<DisplayStroke>;

// Draws a line with `canvas` from its pen position to (x, y), as LineTo does, and records it in
// `strokes`: onto the last stroke when the pen is the same and stands where that stroke ended,
// otherwise as a new stroke.
void StrokeLineTo(gfx::DisplayCanvas& canvas, DisplayStrokeList& strokes, int x, int y);

// Draws `strokes` in order with a canvas of its own on `picture`, and returns the rectangles it
// changed.
std::vector<gfx::Rect> DrawStrokes(gfx::CopyOnWriteBitmap& picture,
                                   const DisplayStrokeList& strokes);

}  // namespace workspace
