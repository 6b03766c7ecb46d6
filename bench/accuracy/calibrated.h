// Calibrated pages for the accuracy run: a known function y = f(x) drawn on known axes (linear
// or logarithmic, the page turned a little or not), with the four axis points the user picks.
//
// The axes live in the page's own frame before any rotation: the x value runs linearly (or in
// log10) from `xLow` at column `columnLow` to `xHigh` at `columnHigh`, the y value from `yLow`
// at row `rowLow` to `yHigh` at `rowHigh`. The x axis is the row of yLow, the y axis the column
// of xLow. A rotated page turns everything by the page's rotation about its centre, so the true
// value of a picture point is found by turning it back first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/accuracy/stroke.h"
#include "bench/accuracy/synthetic_page.h"
#include "workspace/axes.h"

namespace accuracy {

struct DiagramAxes {
  double columnLow = 0, columnHigh = 1, xLow = 0, xHigh = 1;
  bool logX = false;
  double rowLow = 1, rowHigh = 0, yLow = 0, yHigh = 1;
  bool logY = false;
  double rotationDegrees = 0;
  Vec2 centre{};  // of the rotation: the page's centre

  // The picture point of the diagram point (x, y).
  Vec2 PicturePoint(double x, double y) const;
  // The diagram point at picture point p.
  workspace::AxesPoint ValueAt(Vec2 p) const;
  // The page-frame row of the value y and the value x of a page-frame column, unrotated.
  double RowOf(double y) const;
  double XOf(double column) const;
};

struct CalibratedCase {
  std::string name;
  std::string function;  // how the table names f
  PageDesign page;       // its curve is f on the axes
  DiagramAxes axes;
  double x1 = 0, x2 = 1, y1 = 0, y2 = 1;  // the values at the four picked ticks
  std::string plotFile;                   // a PNG plot is written under this name, if set
};

std::vector<CalibratedCase> CalibratedCases();

}  // namespace accuracy
