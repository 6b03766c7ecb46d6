// The Axes window's "Pointer:" line: the picture pixel under the mouse and, once the axes are
// calibrated, where it lies in the axes' units.
//
// The pixel is mapped as a picked axis position is, so the mouse over a picked tick reads that
// tick's value exactly. The values are rounded to six significant digits, which resolves a
// pixel on any picture of up to 100000 pixels along an axis and keeps the line from jumping
// through seventeen-digit forms as the mouse moves; the full stop is the decimal separator, as
// in the values the user types.
#pragma once

#include <string>

#include "gfx/geometry.h"
#include "workspace/axes.h"

namespace workspace {

// "Pointer: " and the column and row, "Pointer: 12, 40"; with a valid calibration followed by
// the values, "Pointer: 12, 40   x = 0.25, y = 1.5e-05". A calibration that is incomplete or
// invalid adds nothing.
std::string PointerReadout(const AxesCalibration& axes, gfx::Point pixel);

// The line with no pixel under the mouse: "Pointer:".
std::string EmptyPointerReadout();

// `value` in the readout's form: at most six significant digits, the shortest of the %g forms.
std::string ReadoutNumber(double value);

}  // namespace workspace
