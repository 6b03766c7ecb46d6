// The row at which the scanned curve passes for a sample value: the inverse of a column's
// sampling, picHeight * (1 - value) in extended precision, truncated toward zero.
//
// A value of 1 gives row 0 and a value of 0 row picHeight, one row below the picture. Values
// from a band reaching far outside the picture can lie far outside 0 ... 1; their rows are
// limited to the int range.
#pragma once

namespace scan {

int CurveRow(int picHeight, float value);

}  // namespace scan
