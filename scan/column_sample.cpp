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

// Marks in hits[k] whether pixel xs[k] of `row` is a line pixel, and tells whether any is. The
// colour test is plain integer work over the columns of a row, which the compiler turns into
// vector code, also built for AVX2 and chosen at start-up where the processor has it. Most rows
// of most columns hold paper, so this test is nearly all the work.
#if defined(__x86_64__)
[[gnu::target_clones("avx2", "default")]]
#endif
bool MarkLinePixels(const gfx::Colour* __restrict row, const int* __restrict xs, std::size_t n,
                    LineMatch line, unsigned char* __restrict hits) {
  unsigned any = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const gfx::Colour p = row[xs[k]];
    const int r = static_cast<int>(p & 0xFFu) - line.lineR;
    const int g = static_cast<int>((p >> 8) & 0xFFu) - line.lineG;
    const int b = static_cast<int>((p >> 16) & 0xFFu) - line.lineB;
    const unsigned hit = r * r + g * g + b * b < line.limit ? 1u : 0u;
    hits[k] = static_cast<unsigned char>(hit);
    any |= hit;
  }
  return any != 0;
}

// A band's rows inside the picture, and the accumulator they go to.
struct Run {
  int x;
  int top;
  int bottom;
  Sectr* accum;
};

// How many rows ahead of the row being read the pages of a row are asked for: each row crosses
// several pages, and in memory without huge pages each of them would otherwise wait for its
// address translation when it is first read.
constexpr int kRowsAhead = 4;
constexpr std::size_t kPageBytes = 4096;

// The columns a stretch of rows is read in, kept in the order of x so that each row is read
// from left to right. Their accumulators are worked on here, side by side, and given back to
// their owners when their columns leave.
class ActiveColumns {
 public:
  void Add(const Run& run) {
    const auto i = std::upper_bound(xs_.begin(), xs_.end(), run.x) - xs_.begin();
    xs_.insert(xs_.begin() + i, run.x);
    owners_.insert(owners_.begin() + i, run.accum);
    accums_.insert(accums_.begin() + i, *run.accum);
  }
  void Remove(Sectr* owner) {
    const auto i = std::find(owners_.begin(), owners_.end(), owner) - owners_.begin();
    *owner = accums_[static_cast<std::size_t>(i)];
    xs_.erase(xs_.begin() + i);
    owners_.erase(owners_.begin() + i);
    accums_.erase(accums_.begin() + i);
  }
  bool Empty() const { return xs_.empty(); }

  // Rows from ... to - 1, all inside the picture.
  void ReadRows(const gfx::Bitmap& picture, int from, int to, long double height, LineMatch line) {
    const std::size_t n = xs_.size();
    hits_.resize(n);
    for (int y = from; y < to; ++y) {
      if (y + kRowsAhead < to) AskForPages(picture.Row(y + kRowsAhead));
      if (!MarkLinePixels(picture.Row(y), xs_.data(), n, line, hits_.data())) continue;
      const float value = RowValue(y, height);
      for (std::size_t k = 0; k < n; ++k)
        if (hits_[k] != 0) accums_[k].Accumulate(value);
    }
  }

 private:
  // One prefetch in every page between the row's first and last column.
  void AskForPages(const gfx::Colour* row) const {
    const char* first = reinterpret_cast<const char*>(row + xs_.front());
    const char* last = reinterpret_cast<const char*>(row + xs_.back());
    for (const char* p = first; p < last; p += kPageBytes) __builtin_prefetch(p);
    __builtin_prefetch(last);
  }

  std::vector<int> xs_;
  std::vector<Sectr*> owners_;
  std::vector<Sectr> accums_;
  std::vector<unsigned char> hits_;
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
      accum.Accumulate(RowValue(y, height));
  }
  return accum.Mean();
}

void SampleColumns(std::span<Sectr> accums, const gfx::Bitmap& picture, int picHeight,
                   std::span<const ColumnBand> bands, LineMatch line) {
  assert(accums.size() == bands.size());
  const long double height = picHeight;
  const int pictureHeight = picture.Height();
  const bool outsideIsLine = line.Passes(gfx::kInvalidColour);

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
