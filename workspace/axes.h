// The axes calibration: four picked points, two on each axis, with the values the user gave them,
// and the affine map they define from picture pixels to numbers in the diagram's own units.
//
// x1 and x2 lie on the x axis, y1 and y2 on the y axis. A point S of the picture is written as
// S - P1 = s (P2 - P1) + t (Q2 - Q1) to find x, and as S - Q1 = a (Q2 - Q1) + b (P2 - P1) to find
// y, so a slightly rotated or sheared scan maps exactly; on a logarithmic axis the same holds
// for log10 of the values. The state holds the values as the text the user typed, so that an
// unfinished entry can be shown back and reported as such.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/geometry.h"

namespace workspace {

enum class AxisRow { X1, X2, Y1, Y2 };
enum class Axis { X, Y };

inline constexpr std::array<AxisRow, 4> kAxisRows{AxisRow::X1, AxisRow::X2, AxisRow::Y1,
                                                  AxisRow::Y2};

// "x1", "x2", "y1" or "y2".
const char* AxisRowName(AxisRow row);

struct AxisPoint {
  std::optional<gfx::Point> Position;  // a picture pixel, once picked
  std::string Value;                   // as typed
  friend bool operator==(const AxisPoint&, const AxisPoint&) = default;
};

struct AxesCalibration {
  std::array<AxisPoint, 4> Points;  // indexed by AxisRow
  bool LogX = false;
  bool LogY = false;
  // The row whose Pick is armed: the next left release in the pointer frame picks its position.
  std::optional<AxisRow> Armed;

  AxisPoint& operator[](AxisRow row) { return Points[static_cast<std::size_t>(row)]; }
  const AxisPoint& operator[](AxisRow row) const { return Points[static_cast<std::size_t>(row)]; }
  bool& LogOf(Axis axis) { return axis == Axis::X ? LogX : LogY; }

  // Something of a calibration was given: a position picked or a value typed (blanks alone are
  // no value).
  bool Begun() const;

  friend bool operator==(const AxesCalibration&, const AxesCalibration&) = default;
};

// A value as the user may type it: an optional sign, digits with at most one decimal separator
// (a full stop or a comma), an optional exponent (e or E, an optional sign, digits). Blanks
// around it are allowed; thousands separators are not, so "1,000" is 1. A number too small for a
// double is the nearest double (0 or a subnormal); nothing when the text is not such a number or
// lies beyond the largest double.
std::optional<double> ParseAxisValue(std::string_view text);

struct AxesCheck;

// A point in the axes' units.
struct AxesPoint {
  double x = 0;
  double y = 0;
};

// The map of a complete and valid calibration.
class AxesMap {
 public:
  // The diagram point of picture point (column, row), in double precision.
  AxesPoint Map(double column, double row) const;

 private:
  friend AxesCheck CheckAxes(const AxesCalibration& axes);
  struct AxisScale {
    double first = 0;  // the value of point 1, as log10 on a logarithmic axis
    double span = 0;   // value of point 2 minus value of point 1, likewise
    bool log = false;
    double ToValue(double fraction) const;
  };
  gfx::Point p1_, q1_;
  double ux_ = 0, uy_ = 0, vx_ = 0, vy_ = 0, det_ = 0;  // u = P2 - P1, v = Q2 - Q1
  AxisScale x_, y_;
};

// The outcome of checking a calibration: the map, or the first failure's message.
struct AxesCheck {
  std::optional<AxesMap> map;
  std::string failure;  // empty when map is set
};

// Checks x1 and x2 (each: position, value, a number, above 0 on a logarithmic axis), then that
// the x points differ in place and value, then the same for y1 and y2, then that the axes are
// not parallel, and stops at the first failure: "Axes: x1 has no position", "Axes: x1 has no
// value", "Axes: x1 is not a number", "Axes: a logarithmic x axis needs values above 0",
// "Axes: x1 and x2 are at the same place", "Axes: x1 and x2 have the same value", "Axes: the x
// axis and the y axis are parallel".
AxesCheck CheckAxes(const AxesCalibration& axes);

}  // namespace workspace
