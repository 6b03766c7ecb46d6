// The samples of a scan as a table of numbers: the text that Export CSV writes and Edit > Copy
// puts on the clipboard.
//
// Sample i lies at column i * StepX and row PicHeight * (1 - Values[i]), in double precision
// from the stored float; a sample of 0 (no line pixel found) gives no line. With a map the lines
// hold the points in the axes' units, otherwise the picture coordinates. Numbers take the
// shortest form that reads back to the same double.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "workspace/axes.h"

namespace workspace {

struct TableFormat {
  char fieldSeparator = ',';
  std::string_view decimalSeparator = ".";
};

// The shortest text that reads back as `value` (std::to_chars), with `decimalSeparator` in place
// of the full stop.
std::string ShortestNumber(double value, std::string_view decimalSeparator = ".");

// Samples of one scan: values[k] is sample firstSample + k, at column (firstSample + k) * stepX.
struct CurveSamples {
  std::size_t firstSample = 0;
  std::span<const float> values;
};

// The header "x,y" (with a map) or "column,row" (without), then one line per non-zero sample of
// `samples`, every line ended by a line feed.
std::string SampleTable(int stepX, int picHeight, CurveSamples samples, const AxesMap* map,
                        const TableFormat& format);

// Several curves in one table: the header "curve,x,y" (or "curve,column,row"), then the lines of
// each curve as SampleTable writes them, each led by the curve's number, counted from 1 in the
// order given.
std::string CurvesTable(int stepX, int picHeight, std::span<const CurveSamples> curves,
                        const AxesMap* map, const TableFormat& format);

}  // namespace workspace
