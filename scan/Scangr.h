// The two pieces of arithmetic a scan rests on: Sectr averages the heights of the line pixels
// found in one column, IsLinePixel decides whether one pixel is close enough to the line colour.
//
// Extended precision is the x87 long double (64-bit significand); values are rounded to float
// exactly where they are stored as float, nowhere else. The sampling of a whole column built on
// them is in column_sample.h, the row a sample value is drawn at in curve_row.h.
#pragma once

#include <limits>

#include "gfx/bitmap.h"
#include "gfx/colour.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the scan arithmetic needs a 64-bit significand long double");

namespace scan {

class Sectr {
 public:
  Sectr() = default;
  void Restart() {
    sum = 0.0f;
    count = 0;
  }
  // The addition is done in extended precision and rounded to float after every single value.
  void Accumulate(float value) {
    sum = static_cast<float>(static_cast<long double>(sum) + static_cast<long double>(value));
    ++count;
  }
  // The mean of the values accumulated since the last restart, 0 when there were none; not
  // rounded to float.
  long double Mean() const {
    return count == 0 ? 0.0L : static_cast<long double>(sum) / static_cast<long double>(count);
  }

  bool operator==(const Sectr&) const = default;

 private:
  float sum = 0.0f;
  int count = 0;
};

// True when the squared distance of colour `p` to the line colour is below `limit`.
inline bool IsLineColour(gfx::Colour p, int lineR, int lineG, int lineB, int limit) {
  return gfx::SquaredColourDistance(lineR, lineG, lineB, gfx::RedOf(p), gfx::GreenOf(p),
                                    gfx::BlueOf(p)) < limit;
}

// True when pixel (x, y) of `picture` has a line colour (IsLineColour). A pixel outside the
// picture reads as the invalid colour, whose channels are 255.
inline bool IsLinePixel(int x, int y, const gfx::Bitmap& picture, int lineR, int lineG, int lineB,
                        int limit) {
  return IsLineColour(picture.Pixel(x, y), lineR, lineG, lineB, limit);
}

}  // namespace scan
