// The row of a sample value, computed in extended precision and limited to the int range.
#include "scan/curve_row.h"

#include <cmath>
#include <limits>

namespace scan {

int CurveRow(int picHeight, float value) {
  const long double row =
      std::trunc(static_cast<long double>(picHeight) * (1.0L - static_cast<long double>(value)));
  constexpr long double lo = std::numeric_limits<int>::min();
  constexpr long double hi = std::numeric_limits<int>::max();
  return row <= lo   ? std::numeric_limits<int>::min()
         : row >= hi ? std::numeric_limits<int>::max()
                     : static_cast<int>(row);
}

}  // namespace scan
