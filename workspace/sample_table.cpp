// The sample table and its number format.
#include "workspace/sample_table.h"

#include <array>
#include <charconv>

namespace workspace {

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

std::string SampleTable(int stepX, int picHeight, std::span<const float> values, const AxesMap* map,
                        const TableFormat& format) {
  std::string table = map != nullptr ? "x" : "column";
  table += format.fieldSeparator;
  table += map != nullptr ? "y" : "row";
  table += '\n';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == 0) continue;
    const double column = static_cast<double>(i) * stepX;
    const double row = picHeight * (1.0 - static_cast<double>(values[i]));
    const AxesPoint point = map != nullptr ? map->Map(column, row) : AxesPoint{column, row};
    table += ShortestNumber(point.x, format.decimalSeparator);
    table += format.fieldSeparator;
    table += ShortestNumber(point.y, format.decimalSeparator);
    table += '\n';
  }
  return table;
}

}  // namespace workspace
