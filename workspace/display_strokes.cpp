// Recording and drawing the strokes of the display copy.
#include "workspace/display_strokes.h"

namespace workspace {

// StrokeLineTo draws on the live canvas and records the line in the stroke list, and DrawStrokes
// replays such a list with a canvas of its own, so a restored list draws the same lines again.
void StrokeLineTo(gfx::DisplayCanvas& canvas, DisplayStrokeList& strokes, int x, int y) {
  const gfx::Point from = canvas.PenPos();
  // A change of colour or width, or a MoveTo away from where the last stroke ended, starts a new
  // stroke whose first point is the pen position.
  const bool continues = !strokes.empty() && strokes.back().colour == canvas.PenColour() &&
                         strokes.back().width == canvas.PenWidth() &&
                         strokes.back().points.back() == from;
  if (!continues) strokes.push_back({canvas.PenColour(), canvas.PenWidth(), {from}});
  strokes.back().points.push_back({x, y});
  canvas.LineTo(x, y);
}

std::vector<gfx::Rect> DrawStrokes(gfx::CopyOnWriteBitmap& picture,
                                   const DisplayStrokeList& strokes) {
  gfx::DisplayCanvas canvas(picture);
  for (const DisplayStroke& stroke : strokes) {
    canvas.SetPenColour(stroke.colour);
    canvas.SetPenWidth(stroke.width);
    canvas.MoveTo(stroke.points.front().x, stroke.points.front().y);
    for (std::size_t i = 1; i < stroke.points.size(); ++i)
      canvas.LineTo(stroke.points[i].x, stroke.points[i].y);
  }
  return canvas.TakeChanges();
}

}  // namespace workspace
