// The sampling of picture columns: the mean height of a column's line pixels within a band of
// rows, the value a scan stores for the column.
//
// A line pixel in row y counts as 1 - y / picHeight, computed in extended precision and rounded
// to float where it is accumulated, so the top row counts as 1 and the bottom row as
// 1 / picHeight; the mean is left in extended precision for the caller to round where it stores
// it. Rows of the band outside the picture read as white (IsLinePixel's rule).
#pragma once

#include <span>

#include "gfx/bitmap.h"
#include "scan/Scangr.h"

namespace scan {

// What a pixel is compared with: the line colour's channels and the squared-distance limit
// below which it counts as a line pixel (IsLinePixel's arguments).
struct LineMatch {
  int lineR = 0;
  int lineG = 0;
  int lineB = 0;
  int limit = 0;
  bool Passes(gfx::Colour c) const { return IsLineColour(c, lineR, lineG, lineB, limit); }
  friend bool operator==(const LineMatch&, const LineMatch&) = default;
};

// The rows top ... bottom - 1 of column x; empty when top >= bottom.
struct ColumnBand {
  int x = 0;
  int top = 0;
  int bottom = 0;
};

// Restarts `accum`, accumulates every line pixel of `band` in `picture` (heights relative to
// `picHeight`, which need not be the picture's own height) and returns accum.Mean(), 0 for a
// band without line pixels. `accum` keeps the column's sum and count afterwards. One pixel read
// per row of the band.
long double SampleColumn(Sectr& accum, const gfx::Bitmap& picture, int picHeight, ColumnBand band,
                         LineMatch line);

// SampleColumn for every band at once: afterwards accums[i] holds what SampleColumn(accums[i],
// picture, picHeight, bands[i], line) leaves in it, bit for bit, and accums[i].Mean() is the
// value it returns. The picture is read in one pass down its rows, each row once for all the
// bands that cover it (far kinder to the memory than a walk down each column), while each
// band's line pixels are still accumulated from its top row down. accums has bands.size()
// entries.
void SampleColumns(std::span<Sectr> accums, const gfx::Bitmap& picture, int picHeight,
                   std::span<const ColumnBand> bands, LineMatch line);

}  // namespace scan
