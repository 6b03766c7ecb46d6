// The sample table and its number format.
#include "workspace/sample_table.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string>

namespace workspace {

// Copies to_chars' shortest round-trip text character by character, swapping each full stop for
// the separator: 0.25 with "," gives "0,25"; digits, signs and the exponent pass unchanged.
std::string ShortestNumber(double value, std::string_view decimalSeparator) {
  // Large enough for the longest shortest form of a double ("-2.2250738585072014e-308").
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text;
  for (const char* c = buffer.data(); c != result.ptr; ++c) {
    if (*c == '.') {
      text += decimalSeparator;
    } else {
      text += *c;
    }
  }
  return text;
}

namespace {

void AppendHeader(std::string& table, const AxesMap* map, char separator) {
  // The map's presence alone picks the header, so it matches whether the lines hold axis units or
  // picture coordinates.
  table += map != nullptr ? "x" : "column";
  table += separator;
  table += map != nullptr ? "y" : "row";
  table += '\n';
}

// The lines of `samples`, each led by `lead` (nothing, or a curve's number and a separator).
void AppendLines(std::string& table, int stepX, int picHeight, CurveSamples samples,
                 const AxesMap* map, const TableFormat& format, const std::string& lead) {
  for (std::size_t k = 0; k < samples.values.size(); ++k) {
    const float value = samples.values[k];
    // A skipped zero still advances k, so the following samples keep their own columns.
    if (value == 0) continue;
    // For example firstSample 3, k 2 and stepX 4 give column 20.
    const double column = static_cast<double>(samples.firstSample + k) * stepX;
    // A value of 0.25 on a picture 200 rows high gives row 200 * 0.75 = 150, counted from the top.
    const double row = picHeight * (1.0 - static_cast<double>(value));
    const AxesPoint point = map != nullptr ? map->Map(column, row) : AxesPoint{column, row};
    table += lead;
    table += ShortestNumber(point.x, format.decimalSeparator);
    table += format.fieldSeparator;
    table += ShortestNumber(point.y, format.decimalSeparator);
    table += '\n';
  }
}

}  // namespace

std::string SampleTable(int stepX, int picHeight, CurveSamples samples, const AxesMap* map,
                        const TableFormat& format) {
  std::string table;
  AppendHeader(table, map, format.fieldSeparator);
  AppendLines(table, stepX, picHeight, samples, map, format, {});
  return table;
}

std::string CurvesTable(int stepX, int picHeight, std::span<const CurveSamples> curves,
                        const AxesMap* map, const TableFormat& format) {
  // The "curve" column leads, so AppendHeader's line completes it to "curve,x,y" or
  // "curve,column,row".
  std::string table = "curve";
  table += format.fieldSeparator;
  AppendHeader(table, map, format.fieldSeparator);
  for (std::size_t c = 0; c < curves.size(); ++c) {
    // The number counts from 1 in span order: the second curve's lines start "2,".
    const std::string lead = std::to_string(c + 1) + format.fieldSeparator;
    AppendLines(table, stepX, picHeight, curves[c], map, format, lead);
  }
  return table;
}

}  // namespace workspace
