// Comparing scanned samples with the rows the page generator recorded.
#include "bench/accuracy/metrics.h"

#include <algorithm>
#include <cmath>

namespace accuracy {

Accuracy Measure(std::span<const float> values, int sampleCount, int stepX, int height,
                 std::span<const double> centreRow) {
  Accuracy result;
  int found = 0, zeros = 0;
  double sum = 0.0;
  for (int i = 1; i < sampleCount; ++i) {
    SampleError e;
    // Sample i reads column i * stepX, so stepX 4 makes sample 3 column 12; centreRow must hold
    // every such column.
    e.column = i * stepX;
    e.trueRow = centreRow[static_cast<std::size_t>(e.column)];
    // Columns the curve never crosses hold NaN and count neither as found nor as zero.
    if (std::isnan(e.trueRow)) continue;
    const float value = values[static_cast<std::size_t>(i)];
    // Values measure up from the bottom: height 1000 and value 0.25 give row 750.
    e.scannedRow = height * (1.0 - static_cast<double>(value));
    e.found = value != 0.0f;
    if (e.found) {
      const double error = std::abs(e.scannedRow - e.trueRow);
      sum += error;
      result.maxError = std::max(result.maxError, error);
      ++found;
    } else {
      ++zeros;
    }
    result.samples.push_back(e);
  }
  result.meanError = found > 0 ? sum / found : 0.0;
  result.zeroShare = found + zeros > 0 ? static_cast<double>(zeros) / (found + zeros) : 0.0;
  return result;
}

}  // namespace accuracy
