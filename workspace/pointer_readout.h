// The Axes window's "Pointer:" line: the picture pixel under the mouse and, once the axes are
// calibrated, where it lies in the axes' units.
//
// The pixel is mapped as a picked axis position is, so the mouse over a picked tick reads that
// tick's value exactly. The values are rounded to six significant digits, as the page file's
// numbers are: enough to tell neighbouring pixels apart unless an axis spans a range that is
// tiny beside its values (a single year counted in years), and short enough that the line does
// not flicker through seventeen-digit forms as the mouse moves. The full stop is the decimal
// separator, as in the values the user types.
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
