// Stretching copies: the destination <-> source pixel mapping, the row-wise AND reduction used
// when shrinking, and the inverse question of which destination pixels a source change touches.
//
// All sizes are taken in 64 bits: a rectangle's right - left can reach 2^32 - 1, and the
// products d * sw of the mapping stay below 2^64, so unsigned 64-bit arithmetic is exact.
#include "gfx/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "gfx/colour.h"
#include "gfx/pixel_runs.h"

namespace gfx {
namespace {

using std::int64_t;
using std::uint64_t;

// One axis of the mapping: source start and size, destination start and size (sizes > 0).
struct Axis {
  int64_t s0;
  int64_t sw;
  int64_t d0;
  int64_t dw;

  // floor(d * sw / dw) for 0 <= d <= dw.
  int64_t Scaled(int64_t d) const {
    return static_cast<int64_t>(static_cast<uint64_t>(d) * static_cast<uint64_t>(sw) /
                                static_cast<uint64_t>(dw));
  }
  // The first source index read by destination index d (0 <= d < dw) and the one after the
  // last.
  int64_t Begin(int64_t d) const { return s0 + Scaled(d); }
  int64_t End(int64_t d) const { return std::max(s0 + Scaled(d + 1), Begin(d) + 1); }
};

Axis HorizontalAxis(const Rect& dest, const Rect& source) {
  return {source.left, int64_t{source.right} - source.left, dest.left,
          int64_t{dest.right} - dest.left};
}

Axis VerticalAxis(const Rect& dest, const Rect& source) {
  return {source.top, int64_t{source.bottom} - source.top, dest.top,
          int64_t{dest.bottom} - dest.top};
}

// Source indices [begin, end) inside the source bitmap; empty means the destination pixel reads
// only pixels outside it and so is white.
struct Span {
  int begin;
  int end;
  bool Empty() const { return end <= begin; }
  friend bool operator==(const Span&, const Span&) = default;
};

// [a, b) in source coordinates, moved by -origin and clipped to [0, size).
Span ClipSpan(int64_t a, int64_t b, int64_t origin, int size) {
  return {static_cast<int>(std::clamp<int64_t>(a - origin, 0, size)),
          static_cast<int>(std::clamp<int64_t>(b - origin, 0, size))};
}

// Where a destination row is computed: in place in a bitmap's row, in `scratch` for a tiled
// picture, whose row is then written from there.
Colour* RowToCompute(Bitmap& dest, int y, int x0, std::vector<Colour>& /*scratch*/) {
  return dest.Row(y) + x0;
}
Colour* RowToCompute(CopyOnWriteBitmap& /*dest*/, int /*y*/, int /*x0*/,
                     std::vector<Colour>& scratch) {
  return scratch.data();
}
void FinishRow(Bitmap& /*dest*/, int /*y*/, int /*x0*/, const Colour* /*row*/, int /*n*/) {}
void FinishRow(CopyOnWriteBitmap& dest, int y, int x0, const Colour* row, int n) {
  WriteRow(dest, y, x0, row, n);
}

// Writes the destination pixels of `clip` (inside the destination picture and rectangle). The
// source pixel at source coordinates (sx, sy) is pixel (sx - originX, sy - originY) of `source`.
template <class Dest, class Source>
void WriteStretchedClip(Dest& dest, const Rect& clip, const Axis& ax, const Axis& ay,
                        const Source& source, int64_t originX, int64_t originY) {
  const int columns = clip.Width();
  // The column spans are the same for every row: work them out once.
  std::vector<Span> columnSpans(static_cast<std::size_t>(columns));
  bool singlePixels = true;
  for (int j = 0; j < columns; ++j) {
    const int64_t d = int64_t{clip.left} + j - ax.d0;
    const Span s = ClipSpan(ax.Begin(d), ax.End(d), originX, source.Width());
    columnSpans[static_cast<std::size_t>(j)] = s;
    singlePixels = singlePixels && s.end - s.begin <= 1;
  }
  // The spans grow monotonically, so these bound every column this region reads.
  const int firstColumn = columnSpans.front().begin;
  const int endColumn = std::max(columnSpans.back().end, firstColumn);
  std::vector<Colour> rowAnd(static_cast<std::size_t>(endColumn - firstColumn));
  std::vector<Colour> outScratch(
      std::is_same_v<Dest, CopyOnWriteBitmap> ? static_cast<std::size_t>(columns) : 0);

  Span previousRows{0, 0};
  const Colour* previousOut = nullptr;
  for (int y = clip.top; y < clip.bottom; ++y) {
    const int64_t d = int64_t{y} - ay.d0;
    const Span rows = ClipSpan(ay.Begin(d), ay.End(d), originY, source.Height());
    Colour* out = RowToCompute(dest, y, clip.left, outScratch);
    if (previousOut != nullptr && rows == previousRows) {
      // Enlarging vertically: this row repeats the one above.
      if (out != previousOut)
        std::memcpy(out, previousOut, static_cast<std::size_t>(columns) * sizeof(Colour));
      FinishRow(dest, y, clip.left, out, columns);
      continue;
    }
    previousRows = rows;
    previousOut = out;
    if (rows.Empty() || rowAnd.empty()) {
      // Every pixel reads only pixels outside the source.
      std::fill_n(out, columns, clWhite);
      FinishRow(dest, y, clip.left, out, columns);
      continue;
    }
    // `line[k - firstColumn]` is the AND of the span's rows at source column k.
    Colour* acc = rowAnd.data();
    const Colour* line = RowSpan(source, rows.begin, firstColumn, endColumn, acc);
    if (rows.end - rows.begin > 1) {
      if (line != acc) std::memcpy(acc, line, rowAnd.size() * sizeof(Colour));
      for (int r = rows.begin + 1; r < rows.end; ++r)
        AndRowInto(acc, source, r, firstColumn, endColumn);
      line = acc;
    }
    const int offset = firstColumn;
    if (singlePixels) {
      for (int j = 0; j < columns; ++j) {
        const Span s = columnSpans[static_cast<std::size_t>(j)];
        out[j] = s.Empty() ? clWhite : line[s.begin - offset];
      }
    } else {
      for (int j = 0; j < columns; ++j) {
        const Span s = columnSpans[static_cast<std::size_t>(j)];
        Colour v = clWhite;  // white is what outside pixels count as, and AND's identity here
        for (int k = s.begin; k < s.end; ++k) v &= line[k - offset];
        out[j] = v;
      }
    }
    FinishRow(dest, y, clip.left, out, columns);
  }
}

// Ceiling of n / d for d > 0 (n, d as in the mapping: n < 2^64).
int64_t CeilDiv(uint64_t n, uint64_t d) { return static_cast<int64_t>(n / d + (n % d != 0)); }

// The destination indices [first, last] whose source span meets source coordinates
// [c0, c1); false when none does.
bool CoveringIndices(const Axis& a, int64_t c0, int64_t c1, int64_t& first, int64_t& last) {
  c0 = std::max(c0, a.s0);
  c1 = std::min(c1, a.s0 + a.sw);
  if (c0 >= c1) return false;
  const auto j = static_cast<uint64_t>(c0 - a.s0);
  const auto k = static_cast<uint64_t>(c1 - a.s0);
  const auto sw = static_cast<uint64_t>(a.sw);
  const auto dw = static_cast<uint64_t>(a.dw);
  // d reads [c0, c1) when its span begins before c1 and ends after c0; both edges of the spans
  // grow with d, so each condition holds on one side of a threshold.
  last = std::min(CeilDiv(k * dw, sw) - 1, a.dw - 1);
  first = std::max<int64_t>(std::min(CeilDiv(j * dw, sw), CeilDiv((j + 1) * dw, sw) - 1), 0);
  return first <= last;
}

template <class Dest, class Source>
void StretchBetween(Dest& dest, const Rect& destRect, const Source& source, const Rect& sourceRect,
                    const Rect& onlyDest) {
  if (destRect.Empty() || sourceRect.Empty()) return;
  const Rect clip = Intersect(Intersect(onlyDest, destRect), dest.Bounds());
  if (clip.Empty()) return;
  const Axis ax = HorizontalAxis(destRect, sourceRect);
  const Axis ay = VerticalAxis(destRect, sourceRect);
  if constexpr (std::is_same_v<Dest, Source>) {
    if (&dest == &source) {
      // Copying within one bitmap: read from a copy of the part the mapping reads (it never
      // reads outside sourceRect), so no pixel is read after it was overwritten.
      const Rect read = Intersect(sourceRect, source.Bounds());
      Bitmap part = Bitmap::Uninitialised(read.Width(), read.Height());
      for (int y = 0; y < part.Height(); ++y) {
        std::memcpy(part.Row(y), source.Row(read.top + y) + read.left,
                    static_cast<std::size_t>(part.Width()) * sizeof(Colour));
      }
      WriteStretchedClip(dest, clip, ax, ay, part, read.left, read.top);
      return;
    }
  }
  WriteStretchedClip(dest, clip, ax, ay, source, 0, 0);
}

}  // namespace

void StretchCopy(Bitmap& dest, const Rect& destRect, const Bitmap& source, const Rect& sourceRect,
                 const Rect& onlyDest) {
  StretchBetween(dest, destRect, source, sourceRect, onlyDest);
}

void StretchCopy(Bitmap& dest, const Rect& destRect, const CopyOnWriteBitmap& source,
                 const Rect& sourceRect, const Rect& onlyDest) {
  StretchBetween(dest, destRect, source, sourceRect, onlyDest);
}

void StretchCopy(CopyOnWriteBitmap& dest, const Rect& destRect, const Bitmap& source,
                 const Rect& sourceRect, const Rect& onlyDest) {
  StretchBetween(dest, destRect, source, sourceRect, onlyDest);
}

Rect DestPixelsCovering(const Rect& destRect, const Rect& sourceRect, const Rect& sourceChange) {
  if (destRect.Empty() || sourceRect.Empty() || sourceChange.Empty()) return {};
  const Axis ax = HorizontalAxis(destRect, sourceRect);
  const Axis ay = VerticalAxis(destRect, sourceRect);
  int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!CoveringIndices(ax, sourceChange.left, sourceChange.right, x0, x1) ||
      !CoveringIndices(ay, sourceChange.top, sourceChange.bottom, y0, y1)) {
    return {};
  }
  return {static_cast<int>(ax.d0 + x0), static_cast<int>(ay.d0 + y0),
          static_cast<int>(ax.d0 + x1 + 1), static_cast<int>(ay.d0 + y1 + 1)};
}

Rect SourcePixelsRead(const Rect& destRect, const Rect& sourceRect, const Rect& destPixels) {
  const Rect d = Intersect(destRect, destPixels);
  if (d.Empty() || sourceRect.Empty()) return {};
  const Axis ax = HorizontalAxis(destRect, sourceRect);
  const Axis ay = VerticalAxis(destRect, sourceRect);
  // The spans grow with d: the first pixel's begins first, the last one's ends last. Every span
  // lies inside sourceRect, so the edges fit in an int.
  return {static_cast<int>(ax.Begin(int64_t{d.left} - ax.d0)),
          static_cast<int>(ay.Begin(int64_t{d.top} - ay.d0)),
          static_cast<int>(ax.End(int64_t{d.right} - 1 - ax.d0)),
          static_cast<int>(ay.End(int64_t{d.bottom} - 1 - ay.d0))};
}

}  // namespace gfx
