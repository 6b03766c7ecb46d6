// Following one curve across a picture from a single point on it.
//
// In every column the curve is a run of line pixels (pixels that pass IsLinePixel's test): rows
// top ... bottom, both included, one after the other. The trace starts at the run through the
// start pixel and goes column by column to the left and to the right, each time taking the run
// that overlaps, or lies nearest, the run it predicts from the previous columns (their position
// moved on by the curve's recent slope). Where more than one run lies near the prediction (the
// arms of a marker, or another curve of the line's colour passing where the curve turns), a
// short look ahead weighs how straight each goes on, and one that goes on clearly better than
// the nearest is taken instead. A run most of whose pixels lack a coloured line's hue (the grey
// edge of a black letter over a red curve) is not the curve. A column without such a run is bridged
// (a dashed line, a marker or a curve of another colour drawn over it) when a run follows within a
// few columns; the bridged columns get rows interpolated between the runs on either side. The trace
// stops at the picture's edge, where no run follows past the gap, where the nearest run lies
// farther from the prediction than a bound, and where a line crosses its way: a run of the line's
// colour far taller than the line, or, in a column without the curve, a column of ink of any
// colour (the plot's frame or an axis, told from the paper sampled beside the start), so that
// it never bridges into the tick labels or a neighbouring plot.
//
// Where a run is far thicker than the line (another curve of the same colour crossing it, a
// filled marker, the plot's frame), the two cannot be told apart in that column: the trace keeps
// the direction it had, takes the rows of the run around the predicted position only, and does
// not learn a new slope from it. A thick run that reaches past the prediction on one side only
// is taken whole (the curve bending into a steep flank), and when the kept direction leads
// nowhere the trace goes back once to where the thick runs began and follows them whole.
#pragma once

#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "scan/column_sample.h"

namespace scan {

// How far a trace reaches across what is not the curve.
struct TraceLimits {
  // Columns without a matching run that are bridged; one more ends the trace.
  int gapColumns = 16;
  // The most rows a run may lie from the predicted run (beyond the slope's own movement).
  int jumpRows = 6;
};

struct ColumnRun {
  int top = 0;
  int bottom = 0;  // included
  bool operator==(const ColumnRun&) const = default;
};

struct CurveTrace {
  int firstX = 0;               // the column of runs[0]
  std::vector<ColumnRun> runs;  // one per column from firstX on, none missing
  int thickness = 0;            // the thinnest run found: the line's own thickness
  int LastX() const { return firstX + static_cast<int>(runs.size()) - 1; }
};

// The line pixel nearest `point` (by straight-line distance) at most `reach` pixels from it, or
// nothing.
std::optional<gfx::Point> NearestLinePixel(const gfx::Bitmap& picture, LineMatch line,
                                           gfx::Point point, int reach);

// The curve through the line pixel `start`, which must be one.
CurveTrace TraceCurve(const gfx::Bitmap& picture, LineMatch line, gfx::Point start,
                      TraceLimits limits = {});

}  // namespace scan
