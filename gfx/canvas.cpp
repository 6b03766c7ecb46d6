// The canvas operations: rectangles, lines (see line_drawing.h), unscaled and stretching copies,
// and the record of changed rectangles.
//
// Coordinates are widened to 64 bits before any sum, so a rectangle or bitmap placed near the
// ends of the 32-bit range clips correctly. A pen or brush colour with a top byte set is drawn
// without it: the top byte of a pixel stays 0.
#include "gfx/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "gfx/line_drawing.h"
#include "gfx/pixel_runs.h"
#include "gfx/stretch.h"

namespace gfx {
namespace {

using std::int64_t;

constexpr Colour kColourBits = 0x00FFFFFFu;

// (left, top, right, bottom) in 64 bits clipped to the picture; empty when they do not meet.
template <class Picture>
Rect ClipToBitmap(const Picture& b, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const Rect r{static_cast<int>(std::max<int64_t>(left, 0)),
               static_cast<int>(std::max<int64_t>(top, 0)),
               static_cast<int>(std::min<int64_t>(right, b.Width())),
               static_cast<int>(std::min<int64_t>(bottom, b.Height()))};
  return r.Empty() ? Rect{} : r;
}

template <class Picture>
void Fill(Picture& b, const Rect& r, Colour c) {
  for (int y = r.top; y < r.bottom; ++y) FillRow(b, y, r.left, r.right, c);
}

// Copies the whole of `source` to `dest` of `target`, which starts at (sourceLeft, sourceTop) of
// the source; the bitmap may be its own source.
void CopyPixels(Bitmap& target, const Rect& dest, const Bitmap& source, int sourceLeft,
                int sourceTop, bool downwards) {
  const std::size_t bytes = static_cast<std::size_t>(dest.Width()) * sizeof(Colour);
  if (&source != &target) {
    for (int row = 0; row < dest.Height(); ++row) {
      std::memcpy(target.Row(dest.top + row) + dest.left, source.Row(sourceTop + row) + sourceLeft,
                  bytes);
    }
    return;
  }
  // Drawing a bitmap onto itself: copy the rows in the order that reads each before it is
  // overwritten.
  for (int i = 0; i < dest.Height(); ++i) {
    const int row = downwards ? dest.Height() - 1 - i : i;
    std::memmove(target.Row(dest.top + row) + dest.left, target.Row(sourceTop + row) + sourceLeft,
                 bytes);
  }
}

void CopyPixels(CopyOnWriteBitmap& target, const Rect& dest, const Bitmap& source, int sourceLeft,
                int sourceTop, bool /*downwards*/) {
  for (int row = 0; row < dest.Height(); ++row) {
    WriteRow(target, dest.top + row, dest.left, source.Row(sourceTop + row) + sourceLeft,
             dest.Width());
  }
}

}  // namespace

template <class Picture>
BasicCanvas<Picture>::BasicCanvas(Picture& target) : target_(&target), tools_(&ownTools_) {}

template <class Picture>
BasicCanvas<Picture>::BasicCanvas(Picture& target, CanvasTools& tools)
    : target_(&target), tools_(&tools) {}

template <class Picture>
void BasicCanvas<Picture>::NoteChange(const Rect& r) {
  if (!r.Empty()) changes_.push_back(r);
}

template <class Picture>
std::vector<Rect> BasicCanvas<Picture>::TakeChanges() {
  // Once the whole bitmap changed (a redraw), every other rectangle is inside it: a view would
  // only recompute those parts twice.
  const Rect whole = target_->Bounds();
  if (std::find(changes_.begin(), changes_.end(), whole) != changes_.end()) {
    changes_.clear();
    return {whole};
  }
  return std::exchange(changes_, {});
}

template <class Picture>
void BasicCanvas<Picture>::LineTo(int x, int y) {
  const Point from = tools_->penPos;
  const Point to{x, y};
  tools_->penPos = to;
  const Colour pen = tools_->penColour & kColourBits;
  if (tools_->penWidth <= 1) {
    DrawThinLine(*target_, from, to, pen, changes_);
  } else {
    DrawWideLine(*target_, from, to, tools_->penWidth, pen, changes_);
  }
}

// A wider pen draws the outline centred on the 1-pixel outline (columns left and right - 1,
// rows top and bottom - 1) with the lines' rule for even widths: width/2 pixels outwards and
// (width-1)/2 inwards, square corners. The fill covers the whole rectangle beneath it.
template <class Picture>
void BasicCanvas<Picture>::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  Picture& b = *target_;
  const int64_t width = std::clamp(tools_->penWidth, 1, kMaxPenWidth);
  const int64_t out = width / 2;
  const int64_t in = (width - 1) / 2;
  const int64_t l = left, t = top, r = right, bt = bottom;
  const Colour pen = tools_->penColour & kColourBits;
  Fill(b, ClipToBitmap(b, l, t, r, bt), tools_->brushColour & kColourBits);
  Fill(b, ClipToBitmap(b, l - out, t - out, r + in, t + in + 1), pen);    // top edge
  Fill(b, ClipToBitmap(b, l - out, bt - 1 - out, r + in, bt + in), pen);  // bottom edge
  Fill(b, ClipToBitmap(b, l - out, t - out, l + in + 1, bt + in), pen);   // left edge
  Fill(b, ClipToBitmap(b, r - 1 - out, t - out, r + in, bt + in), pen);   // right edge
  NoteChange(ClipToBitmap(b, l - out, t - out, r + in, bt + in));
}

template <class Picture>
void BasicCanvas<Picture>::Draw(int x, int y, const Bitmap& source) {
  Picture& b = *target_;
  if constexpr (std::is_same_v<Picture, CopyOnWriteBitmap>) {
    if (&source == b.Source() && x == 0 && y == 0 && source.Dimensions() == b.Dimensions()) {
      for (const Rect& r : b.ShowSource()) NoteChange(r);
      return;
    }
  }
  const Rect dest =
      ClipToBitmap(b, x, y, int64_t{x} + source.Width(), int64_t{y} + source.Height());
  if (dest.Empty()) return;
  const auto sourceLeft = static_cast<int>(int64_t{dest.left} - x);
  const auto sourceTop = static_cast<int>(int64_t{dest.top} - y);
  CopyPixels(b, dest, source, sourceLeft, sourceTop, y > 0);
  NoteChange(dest);
}

template <class Picture>
void BasicCanvas<Picture>::StretchDraw(const Rect& destRect, const Bitmap& source,
                                       const Rect& sourceRect) {
  if (destRect.Empty() || sourceRect.Empty()) return;
  StretchCopy(*target_, destRect, source, sourceRect, destRect);
  NoteChange(Intersect(destRect, target_->Bounds()));
}

template class BasicCanvas<Bitmap>;
template class BasicCanvas<CopyOnWriteBitmap>;

}  // namespace gfx
