// How far a scan's samples lie from the true curve, in picture rows.
//
// Sample i (1 ... SampleCount - 1) belongs to picture column i * StepX; sample 0 is never
// scanned and is left out. A sample of exactly 0 means the scan found no line pixel in that
// column's band: such columns are counted apart and left out of the error figures, which
// describe the columns the scan did see.
#pragma once

#include <span>
#include <vector>

namespace accuracy {

struct SampleError {
  int column = 0;
  double trueRow = 0.0;
  double scannedRow = 0.0;  // PicHeight * (1 - value)
  bool found = false;       // the value is not 0
};

struct Accuracy {
  double meanError = 0.0;  // mean |scannedRow - trueRow| over the found samples, in pixels
  double maxError = 0.0;
  double zeroShare = 0.0;  // share of the scanned samples that are 0
  std::vector<SampleError> samples;
};

Accuracy Measure(std::span<const float> values, int sampleCount, int stepX, int height,
                 std::span<const double> centreRow);

}  // namespace accuracy
