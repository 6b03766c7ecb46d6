// The axes calibration: value parsing, the checks in their order and the affine map.
#include "workspace/axes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace workspace {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of one row, or the failure that stops the check there.
struct RowValue {
  double value = 0;
  std::string failure;
};

RowValue ValueOf(const AxesCalibration& axes, AxisRow row, bool log) {
  const std::string name = AxisRowName(row);
  const AxisPoint& point = axes[row];
  if (!point.Position) return {0, "Axes: " + name + " has no position"};
  if (Trimmed(point.Value).empty()) return {0, "Axes: " + name + " has no value"};
  const std::optional<double> value = ParseAxisValue(point.Value);
  if (!value) return {0, "Axes: " + name + " is not a number"};
  if (log && !(*value > 0)) {
    const char* axis = row == AxisRow::X1 || row == AxisRow::X2 ? "x" : "y";
    return {0, std::string("Axes: a logarithmic ") + axis + " axis needs values above 0"};
  }
  return {log ? std::log10(*value) : *value, {}};
}

}  // namespace

const char* AxisRowName(AxisRow row) {
  switch (row) {
    case AxisRow::X1:
      return "x1";
    case AxisRow::X2:
      return "x2";
    case AxisRow::Y1:
      return "y1";
    case AxisRow::Y2:
      return "y2";
  }
  return "";
}

bool AxesCalibration::Begun() const {
  for (const AxisPoint& point : Points)
    if (point.Position || !Trimmed(point.Value).empty()) return true;
  return false;
}

std::optional<double> ParseAxisValue(std::string_view text) {
  text = Trimmed(text);
  std::string number;  // what std::from_chars reads: no '+', a full stop as separator
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool digits = false;
  bool separator = false;
  // The power of ten of the first digit that is not 0, as far as the digits tell it.
  std::int64_t leadingPower = 0;
  bool nonZero = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      number += c;
      if (c != '0' && !nonZero) {
        nonZero = true;
        leadingPower = separator ? leadingPower - 1 : 0;
      } else if (nonZero ? !separator : separator) {
        leadingPower += nonZero ? 1 : -1;
      }
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      number += '.';
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    number += 'e';
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      number += text[i++];
    }
    bool exponentDigits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      exponentDigits = true;
      number += text[i];
      // Far beyond any double either way; capped so that it cannot overflow.
      exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
    }
    if (!exponentDigits) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (end != number.data() + number.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range && leadingPower + exponent < 0) {
    // Too small for a double: the nearest one is 0 (a subnormal comes back without an error).
    return number.front() == '-' ? -0.0 : 0.0;
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

double AxesMap::AxisScale::ToValue(double fraction) const {
  const double v = first + fraction * span;
  // Adding zero turns a negative zero into zero, which reads better in a table.
  return (log ? std::pow(10.0, v) : v) + 0.0;
}

AxesPoint AxesMap::Map(double column, double row) const {
  // Cramer's rule on the two unknowns of each decomposition.
  const double dx = column - p1_.x, dy = row - p1_.y;
  const double s = (dx * vy_ - dy * vx_) / det_;
  const double ex = column - q1_.x, ey = row - q1_.y;
  const double a = (ux_ * ey - uy_ * ex) / det_;
  return {x_.ToValue(s), y_.ToValue(a)};
}

AxesCheck CheckAxes(const AxesCalibration& axes) {
  const auto axisPair = [&axes](AxisRow first, AxisRow second, bool log, const char* pairName,
                                AxesMap::AxisScale& scale) -> std::string {
    const RowValue one = ValueOf(axes, first, log);
    if (!one.failure.empty()) return one.failure;
    const RowValue two = ValueOf(axes, second, log);
    if (!two.failure.empty()) return two.failure;
    if (*axes[first].Position == *axes[second].Position)
      return std::string("Axes: ") + pairName + " are at the same place";
    if (one.value == two.value) return std::string("Axes: ") + pairName + " have the same value";
    scale = {one.value, two.value - one.value, log};
    return {};
  };

  AxesMap map;
  if (std::string f = axisPair(AxisRow::X1, AxisRow::X2, axes.LogX, "x1 and x2", map.x_);
      !f.empty())
    return {std::nullopt, f};
  if (std::string f = axisPair(AxisRow::Y1, AxisRow::Y2, axes.LogY, "y1 and y2", map.y_);
      !f.empty())
    return {std::nullopt, f};

  const gfx::Point p1 = *axes[AxisRow::X1].Position, p2 = *axes[AxisRow::X2].Position;
  const gfx::Point q1 = *axes[AxisRow::Y1].Position, q2 = *axes[AxisRow::Y2].Position;
  // Whole pixel indices: the determinant is exact in 64 bits, so "parallel" means exactly that.
  const std::int64_t ux = std::int64_t{p2.x} - p1.x, uy = std::int64_t{p2.y} - p1.y;
  const std::int64_t vx = std::int64_t{q2.x} - q1.x, vy = std::int64_t{q2.y} - q1.y;
  const std::int64_t det = ux * vy - uy * vx;
  if (det == 0) return {std::nullopt, "Axes: the x axis and the y axis are parallel"};

  map.p1_ = p1;
  map.q1_ = q1;
  map.ux_ = static_cast<double>(ux);
  map.uy_ = static_cast<double>(uy);
  map.vx_ = static_cast<double>(vx);
  map.vy_ = static_cast<double>(vy);
  map.det_ = static_cast<double>(det);
  return {map, {}};
}

}  // namespace workspace
