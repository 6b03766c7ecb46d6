// Row-wise pixel access that works alike on a plain Bitmap and on a CopyOnWriteBitmap, for the
// drawing and stretching code that serves both: filling and writing runs of a row, one pixel to
// write, and reading a span of a row as one pointer.
//
// Coordinates must lie inside the picture (callers clip first); x0 < x1 where a range is given.
#pragma once

#include <algorithm>
#include <span>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/copy_on_write_bitmap.h"

namespace gfx {

inline void FillRow(Bitmap& b, int y, int x0, int x1, Colour c) {
  std::fill(b.Row(y) + x0, b.Row(y) + x1, c);
}
inline void FillRow(CopyOnWriteBitmap& b, int y, int x0, int x1, Colour c) {
  while (x0 < x1) {
    const std::span<Colour> run = b.WriteRun(x0, y, x1 - x0);
    std::fill(run.begin(), run.end(), c);
    x0 += static_cast<int>(run.size());
  }
}

// Writes from[0 .. n) to pixels x0 ... x0 + n - 1 of row y.
inline void WriteRow(Bitmap& b, int y, int x0, const Colour* from, int n) {
  std::copy_n(from, n, b.Row(y) + x0);
}
inline void WriteRow(CopyOnWriteBitmap& b, int y, int x0, const Colour* from, int n) {
  for (int done = 0; done < n;) {
    const std::span<Colour> run = b.WriteRun(x0 + done, y, n - done);
    std::copy_n(from + done, run.size(), run.data());
    done += static_cast<int>(run.size());
  }
}

inline Colour& WritablePixel(Bitmap& b, int x, int y) { return b.Row(y)[x]; }
inline Colour& WritablePixel(CopyOnWriteBitmap& b, int x, int y) { return b.WritablePixel(x, y); }

// Pixels [x0, x1) of row y as one pointer; `scratch` (x1 - x0 long) is used only when they are
// not contiguous in memory.
inline const Colour* RowSpan(const Bitmap& b, int y, int x0, int /*x1*/, Colour* /*scratch*/) {
  return b.Row(y) + x0;
}
inline const Colour* RowSpan(const CopyOnWriteBitmap& b, int y, int x0, int x1, Colour* scratch) {
  return b.RowSpan(y, x0, x1, scratch);
}

// acc[k] &= pixel (x0 + k, y) for x0 <= x0 + k < x1.
inline void AndRowInto(Colour* acc, const Bitmap& b, int y, int x0, int x1) {
  const Colour* src = b.Row(y) + x0;
  const int n = x1 - x0;
  for (int k = 0; k < n; ++k) acc[k] &= src[k];
}
inline void AndRowInto(Colour* acc, const CopyOnWriteBitmap& b, int y, int x0, int x1) {
  for (int x = x0; x < x1;) {
    const std::span<const Colour> run = b.ReadRun(x, y, x1 - x);
    Colour* out = acc + (x - x0);
    const Colour* src = run.data();
    const int n = static_cast<int>(run.size());
    for (int k = 0; k < n; ++k) out[k] &= src[k];
    x += n;
  }
}

}  // namespace gfx
