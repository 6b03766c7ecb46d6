// The sampling of one picture column, one pixel read per row of its band.
#include "scan/column_sample.h"

namespace scan {

long double SampleColumn(Sectr& accum, const gfx::Bitmap& picture, int picHeight, ColumnBand band,
                         LineMatch line) {
  accum.Restart();
  const long double height = picHeight;
  for (int y = band.top; y < band.bottom; ++y) {
    if (IsLinePixel(band.x, y, picture, line.lineR, line.lineG, line.lineB, line.limit))
      accum.Accumulate(static_cast<float>(1.0L - static_cast<long double>(y) / height));
  }
  return accum.Mean();
}

}  // namespace scan
