// A PNG plot of one scan: the page reduced to a width of at most a thousand pixels with the true
// curve and the scanned samples drawn over it, a magnified detail of the page's own pixels
// beside it, and below it the error of every sample in pixels, column for column. Drawn with
// QPainter into a QImage; needs a QGuiApplication.
#pragma once

#include <span>
#include <string>

#include "bench/accuracy/metrics.h"
#include "gfx/bitmap.h"

namespace accuracy {

struct PlotInput {
  std::string title;
  const gfx::Bitmap& picture;
  const Accuracy& accuracy;
  std::span<const double> centreRow;  // true row of the line's centre in every column
  int detailColumn = 0;               // the magnified detail is centred on the curve here
};

// Writes the plot to `path`; throws std::runtime_error when the file cannot be written.
void WritePlot(const PlotInput& input, const std::string& path);

}  // namespace accuracy
