// The curve trace: a column at a time, reading only the rows near the predicted run.
#include "scan/curve_trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "gfx/colour.h"

namespace scan {
namespace {

// IsLinePixel's test for pixels inside the picture, read through the row pointers.
class LineTest {
 public:
  LineTest(const gfx::Bitmap& picture, LineMatch line) : picture_(picture), line_(line) {
    const double grey = (line.lineR + line.lineG + line.lineB) / 3.0;
    hueR_ = line.lineR - grey;
    hueG_ = line.lineG - grey;
    hueB_ = line.lineB - grey;
    chroma_ = std::sqrt(hueR_ * hueR_ + hueG_ * hueG_ + hueB_ * hueB_);
    hued_ = chroma_ >= kLeastChroma;
    if (hued_) hueR_ /= chroma_, hueG_ /= chroma_, hueB_ /= chroma_;
  }
  int Width() const { return picture_.Width(); }
  int Height() const { return picture_.Height(); }
  bool At(int x, int y) const { return line_.Passes(picture_.Row(y)[x]); }
  gfx::Colour Colour(int x, int y) const { return picture_.Row(y)[x]; }
  int Limit() const { return line_.limit; }
  // Whether pixel (x, y) lacks the hue of a coloured line: grey or another colour that passes
  // the colour test all the same, such as the grey anti-aliased edge of a black letter over a
  // red curve. The curve's own pixels keep its hue however light or dark their mix with the
  // paper or a frame is. A grey or black line has no hue to tell by: nothing is foreign then.
  bool Foreign(int x, int y) const {
    if (!hued_) return false;
    const gfx::Colour c = picture_.Row(y)[x];
    const int r = gfx::RedOf(c);
    const int g = gfx::GreenOf(c);
    const int b = gfx::BlueOf(c);
    const double grey = (r + g + b) / 3.0;
    const double along = (r - grey) * hueR_ + (g - grey) * hueG_ + (b - grey) * hueB_;
    return along * kHueShare < chroma_;
  }

 private:
  // The least distance of the line's colour from the grey of its brightness that makes a hue.
  static constexpr double kLeastChroma = 48;
  // A pixel with less than this share of the line's hue is foreign.
  static constexpr double kHueShare = 8;
  const gfx::Bitmap& picture_;
  LineMatch line_;
  double hueR_ = 0;  // the line's hue: its colour less its grey, as a unit vector
  double hueG_ = 0;
  double hueB_ = 0;
  double chroma_ = 0;  // the length of that difference
  bool hued_ = false;
};

int Height(ColumnRun run) { return run.bottom - run.top + 1; }
double Centre(ColumnRun run) { return (run.top + run.bottom) / 2.0; }

// Whether most of the run's pixels lack the line's hue (see Foreign).
bool ForeignRun(const LineTest& test, int x, ColumnRun run) {
  int foreign = 0;
  for (int y = run.top; y <= run.bottom; ++y)
    if (test.Foreign(x, y)) ++foreign;
  return 2 * foreign > Height(run);
}

// The whole run of column x through its line pixel (x, y).
ColumnRun RunThrough(const LineTest& test, int x, int y) {
  ColumnRun run{y, y};
  while (run.top > 0 && test.At(x, run.top - 1)) --run.top;
  while (run.bottom + 1 < test.Height() && test.At(x, run.bottom + 1)) ++run.bottom;
  return run;
}

// How far the run lies from the rows predictedTop ... predictedBottom: 0 when they overlap.
double Distance(ColumnRun run, double predictedTop, double predictedBottom) {
  if (run.bottom < predictedTop) return predictedTop - run.bottom;
  if (run.top > predictedBottom) return run.top - predictedBottom;
  return 0;
}

// Where a thicker run than this comes, something else of the line's colour lies on the curve.
double MergedHeight(double expected) { return 2 * expected + 2; }
// A run this much taller than the curve is a line across it (the plot's frame): the curve ends.
double WallHeight(double expected) { return 8 * expected + 16; }

// Whether column x holds a line across the curve's way at row `row` (the plot's frame or an
// axis in a colour of its own): `height` rows from `row` up or down, none of them paper. A
// quarter of the line test's limit away from the paper colour is far enough to be ink, so that
// the grey edge of a thin anti-aliased axis counts.
bool CrossedAt(const LineTest& test, gfx::Colour paper, int x, double row, int height) {
  const int from = static_cast<int>(std::lround(row));
  const auto inked = [&](int y) {
    return y >= 0 && y < test.Height() &&
           gfx::SquaredColourDistance(test.Colour(x, y), paper) >= test.Limit() / 4;
  };
  const auto run = [&](int direction) {
    for (int i = 0; i < height; ++i)
      if (!inked(from + direction * i)) return false;
    return true;
  };
  return run(-1) || run(+1);
}

// The runs of column x with a line pixel in rows from ... to, top to bottom, less the foreign
// ones, into `found`.
void RunsNear(const LineTest& test, int x, double fromRow, double toRow,
              std::vector<ColumnRun>& found) {
  found.clear();
  const int from = std::max(0, static_cast<int>(std::floor(fromRow)));
  const int to = std::min(test.Height() - 1, static_cast<int>(std::ceil(toRow)));
  for (int y = from; y <= to; ++y) {
    if (!test.At(x, y)) continue;
    const ColumnRun run = RunThrough(test, x, y);
    if (!ForeignRun(test, x, run)) found.push_back(run);
    y = run.bottom + 1;
  }
}

// Columns looked ahead to choose between two runs near the prediction, and the rows (summed
// over them) by which another run must go on better than the nearest to be taken instead.
constexpr int kLookAheadColumns = 10;
constexpr double kLookAheadMargin = 8;

// How badly a curve would go on from `run` in column x towards `step`, having come there at
// `slope` rows per column: over the next columns, how far each nearest run lies from where the
// slope since `run` puts it, a column without a run counting `missing` rows. A straight line costs
// nothing; the arm of a marker that ends, or a turn onto another curve, cost rows.
double ContinuationCost(const LineTest& test, int x, ColumnRun run, double slope, int step,
                        double reach, double missing, std::vector<ColumnRun>& found) {
  double cost = 0;
  ColumnRun last = run;
  int lastI = 0;
  for (int i = 1; i <= kLookAheadColumns; ++i) {
    const int column = x + step * i;
    if (column < 0 || column >= test.Width()) break;
    const double shift = slope * (i - lastI);
    const double top = last.top + shift;
    const double bottom = last.bottom + shift;
    RunsNear(test, column, top - reach, bottom + reach, found);
    double nearest = reach;
    const ColumnRun* next = nullptr;
    for (const ColumnRun& candidate : found) {
      const double distance = Distance(candidate, top, bottom);
      if (distance < nearest || (next == nullptr && distance <= nearest)) {
        nearest = distance;
        next = &candidate;
      }
    }
    if (next == nullptr) {
      cost += missing;
      continue;
    }
    // By the centres: a steep run is tall and overlaps much that does not go on its way.
    cost += std::min(reach, std::abs(Centre(*next) - (top + bottom) / 2));
    last = *next;
    lastI = i;
    slope = (Centre(last) - Centre(run)) / i;
  }
  return cost;
}

// Follows the curve from the run `start` of column startX towards `step` (+1 or -1) and appends
// the runs of the following columns to `runs`, in that order.
void TraceSide(const LineTest& test, std::optional<gfx::Colour> paper, int startX, ColumnRun start,
               int step, TraceLimits limits, int& thickness, std::vector<ColumnRun>& runs) {
  // The last column taken and its run; the slope in rows per column towards `step`, learnt from
  // the columns whose run was the line alone.
  int anchorX = startX;
  ColumnRun anchor = start;
  double slope = 0;
  struct Seen {
    int x;
    double centre;
  };
  constexpr std::size_t kSlopeColumns = 8;
  std::vector<Seen> clean{{startX, Centre(start)}};
  std::vector<ColumnRun> found;  // the candidates of one column, kept for their memory
  std::vector<ColumnRun> ahead;  // the same for the columns looked ahead
  int gappedAt = -1;             // the last column taken after bridged ones
  // The thick run where the present stretch of thick runs began, its column and the index of
  // its entry in `runs`: where the curve, not another line, may have bent sharply (a corner
  // into a steep flank), so that the trace can go back there when the kept direction leads
  // nowhere.
  struct Bend {
    int x;
    ColumnRun run;
    std::size_t index;
  };
  std::optional<Bend> bend;
  int retriedAt = -1;
  int trusting = 0;  // columns still taken whole after going back to a bend

  for (int k = 1;; ++k) {
    const int x = anchorX + step * k;
    if (x < 0 || x >= test.Width()) break;
    const double shift = slope * k;
    const double predictedTop = anchor.top + shift;
    const double predictedBottom = anchor.bottom + shift;
    const double reach = limits.jumpRows;

    RunsNear(test, x, predictedTop - reach, predictedBottom + reach, found);
    const double predictedCentre = (predictedTop + predictedBottom) / 2;
    const ColumnRun* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    double bestOff = std::numeric_limits<double>::infinity();
    for (const ColumnRun& run : found) {
      const double distance = Distance(run, predictedTop, predictedBottom);
      const double off = std::abs(Centre(run) - predictedCentre);
      if (distance < bestDistance || (distance == bestDistance && off < bestOff)) {
        best = &run;
        bestDistance = distance;
        bestOff = off;
      }
    }
    // Where two runs lie within reach, the nearest may be the arm of a marker or another curve
    // of the line's colour passing through the rows the curve would have kept while the curve
    // itself turns at the marker: the nearest keeps its place unless another goes on clearly
    // better over the next columns.
    int near = 0;
    for (const ColumnRun& run : found)
      if (Distance(run, predictedTop, predictedBottom) <= reach) ++near;
    if (near > 1) {
      // Looking ahead along a dashed or dotted curve (one bridged lately), a column without a
      // run is a gap of its own and costs nothing; along a solid one it costs the reach.
      const bool dashed = gappedAt >= 0 && std::abs(x - gappedAt) <= limits.gapColumns;
      const auto cost = [&](const ColumnRun& run) {
        return Distance(run, predictedTop, predictedBottom) +
               ContinuationCost(test, x, run, (Centre(run) - Centre(anchor)) / k, step, reach,
                                dashed ? 0.0 : reach, ahead);
      };
      double bestCost = cost(*best) - kLookAheadMargin;
      const ColumnRun* chosen = best;
      for (const ColumnRun& run : found) {
        if (&run == best || Distance(run, predictedTop, predictedBottom) > reach) continue;
        const double c = cost(run);
        if (c < bestCost) {
          bestCost = c;
          chosen = &run;
        }
      }
      best = chosen;
      bestDistance = Distance(*best, predictedTop, predictedBottom);
    }

    if (best == nullptr || bestDistance > reach) {
      // A gap is bridged only up to a line across it (the curve's last column may lie on
      // it): beyond lie tick labels and other plots.
      const int wall = static_cast<int>(WallHeight(thickness + std::abs(slope)));
      if (paper && ((k == 1 && CrossedAt(test, *paper, anchorX, Centre(anchor), wall)) ||
                    CrossedAt(test, *paper, x, predictedCentre, wall)))
        break;
      if (k <= limits.gapColumns) continue;
      if (!bend || bend->x == retriedAt) break;
      // Back to the bend, this time following the whole run, learning the slope afresh.
      retriedAt = bend->x;
      runs.resize(bend->index);
      runs.push_back(bend->run);
      anchorX = bend->x;
      anchor = bend->run;
      slope = 0;
      clean.assign(1, {anchorX, Centre(anchor)});
      trusting = static_cast<int>(kSlopeColumns);
      bend.reset();
      k = 0;
      continue;
    }
    const double expected = thickness + std::abs(slope);
    if (Height(*best) > WallHeight(expected)) break;
    ColumnRun run = *best;
    // A thick run that reaches past the prediction on one side only is the curve bending
    // into a steep flank; one that reaches past it on both sides holds something else too.
    const bool past = run.top < predictedTop - 1 && run.bottom > predictedBottom + 1;
    const bool merged = trusting == 0 && past && Height(run) > MergedHeight(expected);
    if (trusting > 0) --trusting;
    if (merged && !bend) bend = Bend{x, run, runs.size() + static_cast<std::size_t>(k - 1)};
    if (!merged) bend.reset();
    if (merged) {
      // Only the rows where the curve itself would pass.
      const double half = expected / 2 + 1;
      run.top = std::max(run.top, static_cast<int>(std::lround(predictedCentre - half)));
      run.bottom = std::max(
          run.top, std::min(run.bottom, static_cast<int>(std::lround(predictedCentre + half))));
    }
    if (k > 1) gappedAt = x;
    // The bridged columns between the anchor and this one.
    for (int j = 1; j < k; ++j) {
      const auto along = [&](int a, int b) {
        return a + static_cast<int>(std::lround(static_cast<double>(b - a) * j / k));
      };
      runs.push_back({along(anchor.top, run.top), along(anchor.bottom, run.bottom)});
    }
    runs.push_back(run);
    anchorX = x;
    anchor = run;
    k = 0;
    if (!merged) {
      thickness = std::min(thickness, Height(run));
      clean.push_back({x, Centre(run)});
      const Seen& back = clean[clean.size() > kSlopeColumns ? clean.size() - 1 - kSlopeColumns : 0];
      const Seen& now = clean.back();
      if (now.x != back.x) slope = (now.centre - back.centre) / std::abs(now.x - back.x);
    }
  }
}

}  // namespace

std::optional<gfx::Point> NearestLinePixel(const gfx::Bitmap& picture, LineMatch line,
                                           gfx::Point point, int reach) {
  const LineTest test(picture, line);
  std::optional<gfx::Point> nearest;
  long long nearestSquared = static_cast<long long>(reach) * reach + 1;
  const int left = std::max(0, point.x - reach);
  const int right = std::min(picture.Width() - 1, point.x + reach);
  const int top = std::max(0, point.y - reach);
  const int bottom = std::min(picture.Height() - 1, point.y + reach);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const long long dx = x - point.x;
      const long long dy = y - point.y;
      const long long squared = dx * dx + dy * dy;
      if (squared < nearestSquared && test.At(x, y)) {
        nearest = gfx::Point{x, y};
        nearestSquared = squared;
      }
    }
  }
  return nearest;
}

CurveTrace TraceCurve(const gfx::Bitmap& picture, LineMatch line, gfx::Point start,
                      TraceLimits limits) {
  const LineTest test(picture, line);
  const ColumnRun first = RunThrough(test, start.x, start.y);
  int thickness = Height(first);
  // The paper's colour, from beside the start: a few rows above the line, or below it.
  std::optional<gfx::Colour> paper;
  for (const int y : {first.top - thickness - 3, first.bottom + thickness + 3}) {
    if (y >= 0 && y < test.Height() && !test.At(start.x, y)) {
      paper = test.Colour(start.x, y);
      break;
    }
  }
  std::vector<ColumnRun> left;
  std::vector<ColumnRun> right;
  TraceSide(test, paper, start.x, first, -1, limits, thickness, left);
  TraceSide(test, paper, start.x, first, +1, limits, thickness, right);

  CurveTrace trace;
  trace.firstX = start.x - static_cast<int>(left.size());
  trace.runs.reserve(left.size() + 1 + right.size());
  trace.runs.assign(left.rbegin(), left.rend());
  trace.runs.push_back(first);
  trace.runs.insert(trace.runs.end(), right.begin(), right.end());
  trace.thickness = thickness;
  return trace;
}

}  // namespace scan
