// Row placement for the eight orientations. Turned pictures (5 to 8) are written a band of
// stored rows at a time, so each picture row receives `count` neighbouring pixels at once
// instead of one pixel per cache line.
#include "loader/orientation.h"

#include <algorithm>
#include <cstddef>

namespace loader {

gfx::Size OrientedSize(int orientation, gfx::Size stored) {
  return orientation >= 5 ? gfx::Size{stored.height, stored.width} : stored;
}

gfx::Point OrientedPoint(int orientation, gfx::Size stored, gfx::Point p) {
  const int w = stored.width, h = stored.height;
  switch (orientation) {
    case 2:
      return {w - 1 - p.x, p.y};
    case 3:
      return {w - 1 - p.x, h - 1 - p.y};
    case 4:
      return {p.x, h - 1 - p.y};
    case 5:
      return {p.y, p.x};
    case 6:
      return {h - 1 - p.y, p.x};
    case 7:
      return {h - 1 - p.y, w - 1 - p.x};
    case 8:
      return {p.y, w - 1 - p.x};
    default:
      return p;
  }
}

void PlaceStoredRows(int orientation, gfx::Size stored, const gfx::Colour* rows, int firstRow,
                     int count, gfx::Bitmap& picture) {
  const int w = stored.width;
  const auto rowAt = [&](int i) { return rows + static_cast<std::size_t>(i) * w; };
  if (orientation < 5) {
    const bool mirrored = orientation == 2 || orientation == 3;
    const bool flipped = orientation == 3 || orientation == 4;
    for (int i = 0; i < count; ++i) {
      const int y = firstRow + i;
      gfx::Colour* out = picture.Row(flipped ? stored.height - 1 - y : y);
      if (mirrored) {
        std::reverse_copy(rowAt(i), rowAt(i) + w, out);
      } else {
        std::copy_n(rowAt(i), w, out);
      }
    }
    return;
  }
  // Stored row y is picture column x0 + y (5 and 8) or x0 - y (6 and 7); stored column x is
  // picture row x (5 and 6) or w - 1 - x (7 and 8).
  const bool columnsDescend = orientation == 6 || orientation == 7;
  const bool rowsDescend = orientation == 7 || orientation == 8;
  for (int x = 0; x < w; ++x) {
    gfx::Colour* out = picture.Row(rowsDescend ? w - 1 - x : x);
    for (int i = 0; i < count; ++i) {
      const int y = firstRow + i;
      out[columnsDescend ? stored.height - 1 - y : y] = rowAt(i)[x];
    }
  }
}

}  // namespace loader
