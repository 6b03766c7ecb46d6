// Drawing on a picture: a pen (colour, width, position), a brush (colour), pixel reads, lines,
// rectangles, unscaled and stretching copies. The same canvas draws on a plain Bitmap (Canvas)
// and on a tiled copy-on-write picture (DisplayCanvas), with the same pixels as the result.
//
// The canvas draws on a picture it does not own; the picture must outlive it. Its pen and brush
// are a plain value, CanvasTools, that the canvas either keeps itself or is given by an owner
// that wants to copy and compare them with the rest of its state. Every operation
// clips to the bitmap, accepts coordinates anywhere in the 32-bit range without overflow, and
// costs in proportion to the part it actually touches. The canvas records the rectangles it
// changed since the last TakeChanges() so that a view of the bitmap can update only those; a
// long line is recorded as short strips along it rather than as its bounding box.
#pragma once

#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/geometry.h"

namespace gfx {

// What a canvas draws with. The defaults are those of a new canvas: solid black pen 1 pixel wide
// at (0, 0), solid white brush.
struct CanvasTools {
  Colour penColour = clBlack;
  int penWidth = 1;
  Point penPos{0, 0};
  Colour brushColour = clWhite;

  bool operator==(const CanvasTools&) const = default;
};

// Picture is Bitmap or CopyOnWriteBitmap (the two instantiations canvas.cpp provides).
template <class Picture>
class BasicCanvas {
 public:
  // A new canvas with tools of its own.
  explicit BasicCanvas(Picture& target);
  // A canvas drawing with `tools`, which are held elsewhere and must outlive it.
  BasicCanvas(Picture& target, CanvasTools& tools);
  // A copy would share or lose the tools, depending on where they are held.
  BasicCanvas(const BasicCanvas&) = delete;
  BasicCanvas& operator=(const BasicCanvas&) = delete;

  Picture& Target() { return *target_; }
  const Picture& Target() const { return *target_; }

  Colour PenColour() const { return tools_->penColour; }
  void SetPenColour(Colour c) { tools_->penColour = c; }
  int PenWidth() const { return tools_->penWidth; }
  // Widths below 1 draw as 1.
  void SetPenWidth(int width) { tools_->penWidth = width; }
  Point PenPos() const { return tools_->penPos; }
  Colour BrushColour() const { return tools_->brushColour; }
  void SetBrushColour(Colour c) { tools_->brushColour = c; }

  // The colour of one pixel; kInvalidColour outside the bitmap.
  Colour Pixel(int x, int y) const { return target_->Pixel(x, y); }

  void MoveTo(int x, int y) { tools_->penPos = {x, y}; }
  // Draws from the pen position to (x, y) with the pen, then moves the pen there. A 1-pixel pen
  // draws the integer line that leaves out its last pixel; a wider pen draws a line of that
  // width centred on the ideal line, with round ends.
  void LineTo(int x, int y);

  // Fills (left, top, right, bottom) with the brush and outlines it with the pen; right and
  // bottom are excluded. An empty rectangle draws nothing.
  void Rectangle(int left, int top, int right, int bottom);

  // An unscaled copy of the whole of `source` with its top-left corner at (x, y). A
  // copy-on-write picture given its own source whole at (0, 0) drops its private tiles instead,
  // and records only their rectangles as changed.
  void Draw(int x, int y, const Bitmap& source);

  // Copies `sourceRect` of `source` onto `destRect` of the target, stretched with a plain
  // source copy. Per axis, destination pixel d takes the source pixels from s0 + d*sw/dw up to
  // max(s0 + (d+1)*sw/dw, s0 + d*sw/dw + 1) (floors): enlarging repeats pixels, shrinking
  // combines the pixels of one destination pixel by bitwise AND. Source pixels outside the
  // source bitmap count as white; an empty source or destination leaves the target unchanged.
  void StretchDraw(const Rect& destRect, const Bitmap& source, const Rect& sourceRect);

  // The rectangles changed since the last call, clipped to the bitmap; clears the record.
  std::vector<Rect> TakeChanges();

 private:
  void NoteChange(const Rect& r);

  Picture* target_;
  CanvasTools ownTools_;
  CanvasTools* tools_;
  std::vector<Rect> changes_;
};

using Canvas = BasicCanvas<Bitmap>;
using DisplayCanvas = BasicCanvas<CopyOnWriteBitmap>;

}  // namespace gfx
