// The disjoint cover: a mask of the bounding box, read back row by row as runs, with runs that
// repeat the row above extending the rectangle that run started.
#include "gfx/rect_cover.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gfx {

std::vector<Rect> DisjointCover(std::span<const Rect> rects, const Rect& within) {
  std::vector<Rect> clipped;
  Rect box;
  for (const Rect& r : rects) {
    const Rect c = Intersect(r, within);
    if (c.Empty()) continue;
    box = clipped.empty() ? c
                          : Rect{std::min(box.left, c.left), std::min(box.top, c.top),
                                 std::max(box.right, c.right), std::max(box.bottom, c.bottom)};
    clipped.push_back(c);
  }
  if (clipped.size() <= 1) return clipped;

  const auto width = static_cast<std::size_t>(box.Width());
  std::vector<std::uint8_t> mask(width * static_cast<std::size_t>(box.Height()), 0);
  for (const Rect& c : clipped) {
    for (int y = c.top; y < c.bottom; ++y) {
      std::uint8_t* row = mask.data() + static_cast<std::size_t>(y - box.top) * width;
      std::memset(row + (c.left - box.left), 1, static_cast<std::size_t>(c.Width()));
    }
  }

  std::vector<Rect> done;
  std::vector<Rect> open;  // rectangles whose last row is the row above, left to right
  std::vector<Rect> next;
  for (int y = box.top; y < box.bottom; ++y) {
    const std::uint8_t* row = mask.data() + static_cast<std::size_t>(y - box.top) * width;
    next.clear();
    std::size_t o = 0;
    for (int x = 0; x < box.Width();) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < box.Width() && row[x] != 0) ++x;
      const int left = box.left + start;
      const int right = box.left + x;
      // Open rectangles that end before this run will not continue.
      while (o < open.size() && open[o].right <= left) done.push_back(open[o++]);
      if (o < open.size() && open[o].left == left && open[o].right == right) {
        next.push_back(open[o++]);
        next.back().bottom = y + 1;
      } else {
        next.push_back({left, y, right, y + 1});
      }
    }
    done.insert(done.end(), open.begin() + static_cast<std::ptrdiff_t>(o), open.end());
    open.swap(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace gfx
