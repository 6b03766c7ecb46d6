// Integer helpers for converting between view and picture coordinates without overflow, and the
// mapping of a click on the stretched picture view to a picture pixel.
//
// The products are taken in 64 bits and the quotients truncate toward zero; a result outside
// the 32-bit range saturates. Where 32-bit arithmetic would not overflow the result is the same.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/geometry.h"

namespace workspace {

int SaturateToInt(std::int64_t value);

// a * b / c, the product in 64 bits, the division truncating toward zero. c must not be 0.
int MulDivTruncate(int a, int b, int c);

// a + b without overflow, saturated to the 32-bit range.
int SaturatingAdd(int a, int b);

// The picture pixel a click at view point (X, Y) acts on while the picture is stretched over a
// view whose size was `recordedView` at the load: X * picture width / view width, and the same
// for rows. Beyond the recorded size (a view enlarged since) it lies beyond the picture. Nothing
// while the recorded size is empty.
std::optional<gfx::Point> StretchedPicturePoint(int X, int Y, gfx::Size picture,
                                                gfx::Size recordedView);

}  // namespace workspace
