// Line rasterisation for the canvas, clipped by solving for the visible steps directly.
//
// Both lines are drawn along their major axis u (x for mostly horizontal lines) with the minor
// axis v across it. Which steps are visible follows from linear inequalities a + b*t >= 0 in
// 128-bit integers; nothing is stepped from an endpoint outside the bitmap, and no product can
// overflow: coordinates differ by less than 2^34 (in the doubled units of the wide line), so
// products stay below 2^110.
#include "gfx/line_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "gfx/pixel_runs.h"

namespace gfx {
namespace {

using std::int64_t;
__extension__ typedef __int128 Wide;

// Floor and ceiling of a / b for b > 0; 64-bit division when the operands allow it.
bool Fits64(Wide v) {
  return v >= std::numeric_limits<int64_t>::min() && v <= std::numeric_limits<int64_t>::max();
}
Wide FloorDiv(Wide a, Wide b) {
  Wide q = 0, r = 0;
  if (Fits64(a) && Fits64(b)) {
    q = static_cast<int64_t>(a) / static_cast<int64_t>(b);
    r = static_cast<int64_t>(a) % static_cast<int64_t>(b);
  } else {
    q = a / b;
    r = a % b;
  }
  return r < 0 ? q - 1 : q;
}
Wide CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

// floor(sqrt(n)) for 0 <= n < 2^120.
Wide ISqrt(Wide n) {
  Wide r = static_cast<Wide>(std::sqrt(static_cast<long double>(n)));
  while (r > 0 && r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// A closed range of integers, narrowed by linear constraints.
struct Interval {
  Wide lo = std::numeric_limits<int64_t>::min();
  Wide hi = std::numeric_limits<int64_t>::max();

  bool Empty() const { return lo > hi; }
  // Keeps the t with a + b*t >= 0.
  void Require(Wide a, Wide b) {
    if (b > 0) {
      lo = std::max(lo, CeilDiv(-a, b));
    } else if (b < 0) {
      hi = std::min(hi, FloorDiv(a, -b));
    } else if (a < 0) {
      lo = 1;
      hi = 0;
    }
  }
  void Within(Wide first, Wide last) {
    lo = std::max(lo, first);
    hi = std::min(hi, last);
  }
};

// Maps (u, v) along and across the line to bitmap coordinates and collects the changed strips.
template <class Picture>
class LinePlotter {
 public:
  LinePlotter(Picture& target, bool xMajor, Colour colour, std::vector<Rect>& changes)
      : target_(target), xMajor_(xMajor), colour_(colour), changes_(changes) {}
  ~LinePlotter() { Flush(); }
  LinePlotter(const LinePlotter&) = delete;
  LinePlotter& operator=(const LinePlotter&) = delete;

  int MajorSize() const { return xMajor_ ? target_.Width() : target_.Height(); }
  int MinorSize() const { return xMajor_ ? target_.Height() : target_.Width(); }

  // Sets the pixels (u, v0) to (u, v1), both inside the bitmap, v0 <= v1. Calls come in
  // steadily increasing or decreasing u.
  void Plot(int u, int v0, int v1) {
    if (xMajor_) {
      for (int v = v0; v <= v1; ++v) WritablePixel(target_, u, v) = colour_;
      Extend({u, v0, u + 1, v1 + 1});
    } else {
      FillRow(target_, u, v0, v1 + 1, colour_);
      Extend({v0, u, v1 + 1, u + 1});
    }
    if (++steps_ == kStripLength) Flush();
  }

 private:
  void Extend(const Rect& r) {
    if (steps_ == 0) {
      strip_ = r;
    } else {
      strip_ = {std::min(strip_.left, r.left), std::min(strip_.top, r.top),
                std::max(strip_.right, r.right), std::max(strip_.bottom, r.bottom)};
    }
  }
  void Flush() {
    if (steps_ > 0) changes_.push_back(strip_);
    steps_ = 0;
  }

  Picture& target_;
  bool xMajor_;
  Colour colour_;
  std::vector<Rect>& changes_;
  Rect strip_;
  int steps_ = 0;
};

int64_t Sign(int64_t v) { return v < 0 ? -1 : 1; }

}  // namespace

template <class Picture>
void DrawThinLine(Picture& target, Point from, Point to, Colour colour,
                  std::vector<Rect>& changes) {
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  LinePlotter<Picture> plot(target, xMajor, colour, changes);
  const int64_t u0 = xMajor ? from.x : from.y;
  const int64_t v0 = xMajor ? from.y : from.x;
  const int64_t du = xMajor ? dx : dy;
  const int64_t dv = xMajor ? dy : dx;
  const int64_t n = std::abs(du);
  const int64_t m = std::abs(dv);
  const int64_t su = Sign(du);
  const int64_t sv = Sign(dv);
  // Step t sets (u0 + su*t, v0 + sv*k(t)) with k(t) = floor((2*t*m + n) / (2*n)).
  Interval t;
  t.Within(0, n - 1);
  t.Require(u0, su);                          // u >= 0
  t.Require(plot.MajorSize() - 1 - u0, -su);  // u < major size
  const Wide kLow = sv > 0 ? -v0 : v0 - plot.MinorSize() + 1;
  const Wide kHigh = sv > 0 ? plot.MinorSize() - 1 - v0 : v0;
  t.Require(n - 2 * Wide{n} * kLow, 2 * m);              // k(t) >= kLow
  t.Require(2 * Wide{n} * (kHigh + 1) - 1 - n, -2 * m);  // k(t) <= kHigh
  if (t.Empty()) return;

  // From the first visible step on, k(t) advances like Bresenham's error term, at most one per
  // step because m <= n.
  const auto first = static_cast<int64_t>(t.lo);
  const auto last = static_cast<int64_t>(t.hi);
  const Wide start = 2 * Wide{first} * m + n;
  auto k = static_cast<int64_t>(start / (2 * n));
  auto rest = static_cast<int64_t>(start % (2 * n));
  for (int64_t step = first; step <= last; ++step) {
    const auto v = static_cast<int>(v0 + sv * k);
    plot.Plot(static_cast<int>(u0 + su * step), v, v);
    rest += 2 * m;
    if (rest >= 2 * n) {
      rest -= 2 * n;
      ++k;
    }
  }
}

template <class Picture>
void DrawWideLine(Picture& target, Point from, Point to, int width, Colour colour,
                  std::vector<Rect>& changes) {
  width = std::clamp(width, 1, kMaxPenWidth);
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  LinePlotter<Picture> plot(target, xMajor, colour, changes);
  int64_t au = xMajor ? from.x : from.y;
  int64_t av = xMajor ? from.y : from.x;
  int64_t bu = xMajor ? to.x : to.y;
  int64_t bv = xMajor ? to.y : to.x;
  if (bu < au) {  // the shape is symmetric; walking with u growing keeps the signs simple
    std::swap(au, bu);
    std::swap(av, bv);
  }
  const int64_t du = bu - au;
  const int64_t dv = bv - av;

  // In doubled units the pixel centres are (2u + e, 2v + e) and the pen radius is `width`.
  const Wide e = width % 2 == 0 ? 1 : 0;
  const Wide w2 = Wide{width} * width;
  const Wide Au = 2 * Wide{au}, Av = 2 * Wide{av};
  const Wide Bu = 2 * Wide{bu}, Bv = 2 * Wide{bv};
  const Wide Du = Bu - Au, Dv = Bv - Av;
  const Wide length2 = Du * Du + Dv * Dv;
  // |cross| <= width * sqrt(length2) holds for an integer cross exactly when it holds for the
  // floor of the right side.
  const Wide crossLimit = length2 > 0 ? ISqrt(w2 * length2) : 0;

  Interval us;
  us.Within(std::max<int64_t>(au - width - 1, 0),
            std::min<int64_t>(bu + width + 1, int64_t{plot.MajorSize()} - 1));
  if (du > 0) {
    // A pixel of the line lies within `width` of the line's axis at its column (the axis
    // climbs at most one pixel per column): skip the columns where the axis runs well outside
    // the bitmap.
    const int64_t margin = int64_t{width} + 2;
    us.Require((av + margin) * Wide{du} - au * Wide{dv}, dv);
    us.Require((plot.MinorSize() + margin - av) * Wide{du} + au * Wide{dv}, -dv);
  }
  if (us.Empty()) return;

  // The pixels across one step: the union of the band along the segment and the two end
  // discs. The line is convex, so that union is one run.
  const auto disc = [&](Wide pu, Wide cu, Wide cv) {
    Interval r;
    const Wide off2 = (pu - cu) * (pu - cu);
    if (off2 > w2) return Interval{1, 0};
    const Wide radius = ISqrt(w2 - off2);
    r.Require(e - cv + radius, 2);   // 2v + e - cv >= -radius
    r.Require(radius - e + cv, -2);  // 2v + e - cv <= radius
    return r;
  };
  for (auto u = static_cast<int64_t>(us.lo); u <= static_cast<int64_t>(us.hi); ++u) {
    const Wide pu = 2 * Wide{u} + e;
    Interval across{1, 0};
    const auto join = [&across](const Interval& r) {
      if (r.Empty()) return;
      across = across.Empty() ? r : Interval{std::min(across.lo, r.lo), std::max(across.hi, r.hi)};
    };
    join(disc(pu, Au, Av));
    join(disc(pu, Bu, Bv));
    if (length2 > 0) {
      Interval band;
      const Wide q = pu - Au;
      const Wide along = q * Du + (e - Av) * Dv;  // projection at v = 0; grows by 2*Dv per v
      band.Require(along, 2 * Dv);
      band.Require(length2 - along, -2 * Dv);
      const Wide cross = q * Dv - (e - Av) * Du;  // cross product at v = 0; falls by 2*Du per v
      band.Require(cross + crossLimit, -2 * Du);
      band.Require(crossLimit - cross, 2 * Du);
      join(band);
    }
    across.Within(0, plot.MinorSize() - 1);
    if (!across.Empty()) {
      plot.Plot(static_cast<int>(u), static_cast<int>(across.lo), static_cast<int>(across.hi));
    }
  }
}

template void DrawThinLine(Bitmap&, Point, Point, Colour, std::vector<Rect>&);
template void DrawThinLine(CopyOnWriteBitmap&, Point, Point, Colour, std::vector<Rect>&);
template void DrawWideLine(Bitmap&, Point, Point, int, Colour, std::vector<Rect>&);
template void DrawWideLine(CopyOnWriteBitmap&, Point, Point, int, Colour, std::vector<Rect>&);

}  // namespace gfx
