// Points, sizes and rectangles in pixel coordinates (origin top-left, y growing downwards).
//
// A Rect is (left, top, right, bottom) with right and bottom excluded, so its width is
// right - left; it is empty when right <= left or bottom <= top.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gfx {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The picture's size scaled down to fit inside maxSize with its aspect kept (rounded to nearest),
// at least one pixel each way; the picture's own size when it fits already, and 0 x 0 when
// either size has a side below 1.
inline Size FitInside(Size picture, Size maxSize) {
  if (maxSize.width <= 0 || maxSize.height <= 0 || picture.width <= 0 || picture.height <= 0) {
    return {};
  }
  if (picture.width <= maxSize.width && picture.height <= maxSize.height) return picture;
  const std::int64_t pw = picture.width, ph = picture.height;
  const std::int64_t mw = maxSize.width, mh = maxSize.height;
  if (pw * mh >= ph * mw) {
    return {maxSize.width, static_cast<int>(std::max<std::int64_t>(1, (ph * mw + pw / 2) / pw))};
  }
  return {static_cast<int>(std::max<std::int64_t>(1, (pw * mh + ph / 2) / ph)), maxSize.height};
}

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The part of a that also lies in b; an empty Rect when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return r.Empty() ? Rect{} : r;
}

}  // namespace gfx
