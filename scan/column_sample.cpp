// The sampling of one picture column, one pixel read per row of its band, and of many columns in
// one pass down the rows.
#include "scan/column_sample.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include "gfx/colour.h"

namespace scan {
namespace {

// The height a line pixel in row y counts as.
float RowValue(int y, long double height) {
  return static_cast<float>(1.0L - static_cast<long double>(y) / height);
}

// Accumulates rows from ... to - 1 into `accum` when a pixel outside the picture is a line pixel
// (they all read as the same colour).
void AccumulateOutsideRows(Sectr& accum, int from, int to, long double height, bool outsideIsLine) {
  if (!outsideIsLine) return;
  for (int y = from; y < to; ++y) accum.Accumulate(RowValue(y, height));
}

// A band's rows inside the picture, and the accumulator they go to.
struct Run {
  int x;
  int top;
  int bottom;
  Sectr* accum;
};

// The columns a stretch of rows is read in, kept in the order of x so that each row is read
// from left to right.
class ActiveColumns {
 public:
  void Add(const Run& run) {
    const auto at = std::upper_bound(xs_.begin(), xs_.end(), run.x);
    const auto i = at - xs_.begin();
    xs_.insert(at, run.x);
    accums_.insert(accums_.begin() + i, run.accum);
  }
  void Remove(const Sectr* accum) {
    const auto i = std::find(accums_.begin(), accums_.end(), accum) - accums_.begin();
    xs_.erase(xs_.begin() + i);
    accums_.erase(accums_.begin() + i);
  }
  bool Empty() const { return xs_.empty(); }

  // Rows from ... to - 1, all inside the picture.
  void ReadRows(const gfx::Bitmap& picture, int from, int to, long double height,
                LineMatch line) const {
    const std::size_t n = xs_.size();
    const int* xs = xs_.data();
    Sectr* const* accums = accums_.data();
    for (int y = from; y < to; ++y) {
      const gfx::Colour* row = picture.Row(y);
      for (std::size_t k = 0; k < n; ++k) {
        const gfx::Colour p = row[xs[k]];
        if (gfx::SquaredColourDistance(line.lineR, line.lineG, line.lineB, gfx::RedOf(p),
                                       gfx::GreenOf(p), gfx::BlueOf(p)) < line.limit)
          accums[k]->Accumulate(RowValue(y, height));
      }
    }
  }

 private:
  std::vector<int> xs_;
  std::vector<Sectr*> accums_;
};

// Reads the runs' rows in one pass from the topmost row down. Between two rows where a run
// starts or ends, the same columns are read in every row.
void ReadRuns(std::vector<Run>& runs, const gfx::Bitmap& picture, long double height,
              LineMatch line) {
  std::vector<const Run*> ends;
  ends.reserve(runs.size());
  std::stable_sort(runs.begin(), runs.end(),
                   [](const Run& a, const Run& b) { return a.top < b.top; });
  for (const Run& run : runs) ends.push_back(&run);
  std::stable_sort(ends.begin(), ends.end(),
                   [](const Run* a, const Run* b) { return a->bottom < b->bottom; });

  ActiveColumns active;
  std::size_t nextStart = 0;
  std::size_t nextEnd = 0;
  int y = runs.empty() ? 0 : runs.front().top;
  while (nextEnd < ends.size()) {
    while (nextEnd < ends.size() && ends[nextEnd]->bottom <= y)
      active.Remove(ends[nextEnd++]->accum);
    while (nextStart < runs.size() && runs[nextStart].top <= y) active.Add(runs[nextStart++]);
    if (nextEnd == ends.size()) break;
    int next = ends[nextEnd]->bottom;
    if (nextStart < runs.size()) next = std::min(next, runs[nextStart].top);
    if (!active.Empty()) active.ReadRows(picture, y, next, height, line);
    y = next;
  }
}

}  // namespace

long double SampleColumn(Sectr& accum, const gfx::Bitmap& picture, int picHeight, ColumnBand band,
                         LineMatch line) {
  accum.Restart();
  const long double height = picHeight;
  for (int y = band.top; y < band.bottom; ++y) {
    if (IsLinePixel(band.x, y, picture, line.lineR, line.lineG, line.lineB, line.limit))
      accum.Accumulate(static_cast<float>(1.0L - static_cast<long double>(y) / height));
  }
  return accum.Mean();
}

void SampleColumns(std::span<Sectr> accums, const gfx::Bitmap& picture, int picHeight,
                   std::span<const ColumnBand> bands, LineMatch line) {
  assert(accums.size() == bands.size());
  const long double height = picHeight;
  const int pictureHeight = picture.Height();
  const gfx::Colour outside = gfx::kInvalidColour;
  const bool outsideIsLine =
      gfx::SquaredColourDistance(line.lineR, line.lineG, line.lineB, gfx::RedOf(outside),
                                 gfx::GreenOf(outside), gfx::BlueOf(outside)) < line.limit;

  // Each band in three parts, accumulated in this order: the rows above the picture, those
  // inside it (all bands' together, row by row), those below it. A column outside the picture
  // is outside in every row.
  std::vector<Run> runs;
  runs.reserve(bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const ColumnBand& band = bands[i];
    Sectr& accum = accums[i];
    accum.Restart();
    if (band.x < 0 || band.x >= picture.Width()) {
      AccumulateOutsideRows(accum, band.top, band.bottom, height, outsideIsLine);
      continue;
    }
    AccumulateOutsideRows(accum, band.top, std::min(band.bottom, 0), height, outsideIsLine);
    const int top = std::max(band.top, 0);
    const int bottom = std::min(band.bottom, pictureHeight);
    if (top < bottom) runs.push_back({band.x, top, bottom, &accum});
  }
  ReadRuns(runs, picture, height, line);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const ColumnBand& band = bands[i];
    if (band.x >= 0 && band.x < picture.Width())
      AccumulateOutsideRows(accums[i], std::max(band.top, pictureHeight), band.bottom, height,
                            outsideIsLine);
  }
}

}  // namespace scan
