// The axes calibration on its own: the values a user may type, the map from picture pixels to
// the axes' units on upright, rotated and sheared scans, and every check in its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "workspace/axes.h"

namespace {

using workspace::AxesCalibration;
using workspace::AxisRow;
using workspace::CheckAxes;
using workspace::ParseAxisValue;

// Either '.' or ',' is the decimal separator, with blanks allowed around the number, so "1,000"
// reads as 1.0. A text with both separators, an inner blank, hex, inf, nan or an overflowing
// exponent is not a number.
TEST(AxisValueTest, ReadsNumbersWithEitherDecimalSeparator) {
  struct Case {
    const char* text;
    double value;
  };
  const Case numbers[] = {
      {"1", 1},      {"-2.5", -2.5},  {"+3", 3},          {"2,5", 2.5}, {"1,000", 1},
      {"1e3", 1000}, {"1E-3", 0.001}, {"1.5e+2", 150},    {".5", 0.5},  {",25", 0.25},
      {"5.", 5},     {" 7\t", 7},     {"-0,001E2", -0.1}, {"007", 7},   {"0", 0},
  };
  for (const Case& c : numbers) {
    const std::optional<double> value = ParseAxisValue(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
  const char* notNumbers[] = {"",    " ",   "abc", "1.2.3", "1,000.5", "1.000,5", "e5",
                              "1e",  "1e+", "--1", "+-1",   "1 000",   "1e999",   "0x10",
                              "inf", "nan", ".",   "-",     "1e2.5",   "12a",     "1_000"};
  for (const char* text : notNumbers) EXPECT_FALSE(ParseAxisValue(text).has_value()) << text;
}

TEST(AxisValueTest, AValueTooSmallForADoubleIsTheNearestOneAndATooLargeOneIsNotANumber) {
  // denorm_min is the smallest positive subnormal double, about 4.94e-324. Texts below half of it,
  // about 2.47e-324, such as 2e-324 or 2,4e-324, read as 0, while 3e-324 reads as denorm_min
  // itself.
  constexpr double kSmallest = std::numeric_limits<double>::denorm_min();
  struct Case {
    const char* text;
    double value;
  };
  // Mantissa and exponent are combined before the range is judged. 0.00001e313 is 1e308 and is
  // kept, 1000e-330 is 1e-327 and becomes 0, and a twenty-digit negative exponent still gives 0.
  const Case nearest[] = {
      {"1e-400", 0},
      {"2e-324", 0},
      {"2,4e-324", 0},
      {"0.000001e-318", 0},
      {"1000e-330", 0},
      {"  00012,5E-99999999999999999999 ", 0},
      {"3e-324", kSmallest},
      {"4.9e-324", kSmallest},
      {"1e-310", 1e-310},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"0.00001e313", 1e308},
  };
  for (const Case& c : nearest) {
    const std::optional<double> value = ParseAxisValue(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
    // A positive text that underflows gives +0, never -0.
    EXPECT_FALSE(std::signbit(*value)) << c.text;
  }
  // Below the smallest subnormal on the negative side: the nearest double is -0.
  const std::optional<double> negative = ParseAxisValue("-1e-400");
  ASSERT_TRUE(negative.has_value());
  EXPECT_EQ(*negative, 0.0);
  EXPECT_TRUE(std::signbit(*negative));

  // Each of these lies beyond the largest double, about 1.798e308. 0.001e312 and 1000e306 are both
  // 1e309, 1.8e308 is just past the limit, and all of them are rejected.
  const char* beyond[] = {"1e400",        "-1e400",   "1.8e308",
                          "0.001e312",    "1000e306", "1e99999999999999999999",
                          "123456789e301"};
  for (const char* text : beyond) EXPECT_FALSE(ParseAxisValue(text).has_value()) << text;
}

// A calibration from four positions and four value texts.
AxesCalibration Calibration(std::array<gfx::Point, 4> positions, std::array<const char*, 4> values,
                            bool logX = false, bool logY = false) {
  // Point i takes positions[i] and values[i], in the order the calibration keeps its points; the
  // cases below give that order as x1, x2, y1, y2.
  AxesCalibration axes;
  for (std::size_t i = 0; i < 4; ++i) {
    axes.Points[i].Position = positions[i];
    axes.Points[i].Value = values[i];
  }
  axes.LogX = logX;
  axes.LogY = logY;
  return axes;
}

// The map worked out another way: x (or log10 x) is the affine function a*column + b*row + c
// that takes the values X1 and X2 at P1 and P2 and is the same at Q1 and Q2 (its level lines
// run parallel to the y axis); y likewise with the roles swapped. Each is solved as a 3 x 3
// linear system in long double.
long double AffineAt(const std::array<std::array<long double, 3>, 3>& rows,
                     std::array<long double, 3> rhs, double column, double row) {
  // Builds the 3 x 4 augmented matrix [rows | rhs].
  std::array<std::array<long double, 4>, 3> m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = rows[i][j];
    m[i][3] = rhs[i];
  }
  // Gauss-Jordan elimination. For each column k, the row with the largest entry in that column is
  // swapped into place as the pivot, and then column k is cleared from every other row, so the
  // left part ends up diagonal.
  for (int k = 0; k < 3; ++k) {
    int pivot = k;
    for (int i = k + 1; i < 3; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[pivot][k])) pivot = i;
    std::swap(m[k], m[pivot]);
    for (int i = 0; i < 3; ++i) {
      if (i == k) continue;
      const long double f = m[i][k] / m[k][k];
      for (int j = k; j < 4; ++j) m[i][j] -= f * m[k][j];
    }
  }
  // With a diagonal left part, each unknown is its row's right-hand side divided by its diagonal
  // entry.
  const long double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1], c = m[2][3] / m[2][2];
  return a * column + b * row + c;
}

struct Expected {
  long double x, y;
};

Expected IndependentMap(const AxesCalibration& axes, double column, double row) {
  const auto at = [&](AxisRow r) { return *axes[r].Position; };
  const auto value = [&](AxisRow r, bool log) {
    std::string text = axes[r].Value;  // the cases use no exponent with a comma
    // Turns a decimal comma into a point so std::stold can read it; "0,01" becomes 0.01.
    std::replace(text.begin(), text.end(), ',', '.');
    const long double v = std::stold(text);
    return log ? std::log10(v) : v;
  };
  const auto line = [](gfx::Point p) {
    return std::array<long double, 3>{1.0L * p.x, 1.0L * p.y, 1};
  };
  const auto diff = [](gfx::Point p, gfx::Point q) {
    return std::array<long double, 3>{1.0L * p.x - q.x, 1.0L * p.y - q.y, 0};
  };
  // For x, the third row uses the step from Y1 to Y2, so moving along the drawn y axis leaves x
  // unchanged. On a logarithmic axis the system is solved for log10 of the value, and the result
  // is raised back to a power of 10 on return.
  const long double fx = AffineAt(
      {line(at(AxisRow::X1)), line(at(AxisRow::X2)), diff(at(AxisRow::Y2), at(AxisRow::Y1))},
      {value(AxisRow::X1, axes.LogX), value(AxisRow::X2, axes.LogX), 0}, column, row);
  const long double fy = AffineAt(
      {line(at(AxisRow::Y1)), line(at(AxisRow::Y2)), diff(at(AxisRow::X2), at(AxisRow::X1))},
      {value(AxisRow::Y1, axes.LogY), value(AxisRow::Y2, axes.LogY), 0}, column, row);
  return {axes.LogX ? std::pow(10.0L, fx) : fx, axes.LogY ? std::pow(10.0L, fy) : fy};
}

// Rounds a point of a frame rotated by `degrees` about (ox, oy) to a whole pixel.
gfx::Point Rotated(double ox, double oy, double dx, double dy, double degrees) {
  // acos(-1) is pi. The offset (dx, dy) is turned by the angle and added to the origin, and each
  // coordinate is rounded to the nearest integer, so both maps under test start from the same
  // rounded points.
  const double r = degrees * std::acos(-1.0) / 180.0;
  return {static_cast<int>(std::lround(ox + dx * std::cos(r) - dy * std::sin(r))),
          static_cast<int>(std::lround(oy + dx * std::sin(r) + dy * std::cos(r)))};
}

struct MapCase {
  const char* name;
  AxesCalibration axes;
};
// Prints a parameter by its case name in gtest's failure output.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class AxesMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(AxesMapTest, AgreesWithTheIndependentMapAcrossThePicture) {
  const AxesCalibration& axes = GetParam().axes;
  const workspace::AxesCheck check = CheckAxes(axes);
  ASSERT_TRUE(check.map.has_value()) << check.failure;
  // Samples 9 rows (-50 to 1048) by 10 columns (-30 to 793.5). The grid reaches outside the
  // calibration points, so extrapolation is checked as well as interpolation.
  for (double row = -50; row <= 1050; row += 137.25) {
    for (double column = -30; column <= 830; column += 91.5) {
      const Expected e = IndependentMap(axes, column, row);
      const workspace::AxesPoint p = check.map->Map(column, row);
      // Dividing by max(1, |expected|) makes the 1e-12 bound absolute for values under 1 and
      // relative above 1, which the logarithmic cases need for values of 1e4 and more.
      const long double scaleX = std::fmax(1.0L, std::fabs(e.x));
      const long double scaleY = std::fmax(1.0L, std::fabs(e.y));
      EXPECT_NEAR(p.x / scaleX, e.x / scaleX, 1e-12) << column << ", " << row;
      EXPECT_NEAR(p.y / scaleY, e.y / scaleY, 1e-12) << column << ", " << row;
    }
  }
}

// Upright takes x from 0 to 60 over 600 pixels and y from 0 to 8 over 800 pixels upward. The other
// cases move the points off the axes' corner, rotate them by one degree, shear the y axis, make an
// axis logarithmic, or run the values backwards or below zero.
INSTANTIATE_TEST_SUITE_P(
    Scans, AxesMapTest,
    ::testing::Values(
        MapCase{"Upright", Calibration({{{100, 900}, {700, 900}, {100, 900}, {100, 100}}},
                                       {"0", "60", "0", "8"})},
        MapCase{
            "UprightPointsOffTheAxesCorner",
            Calibration({{{150, 905}, {650, 905}, {95, 820}, {95, 140}}}, {"1", "6", "2", "10"})},
        MapCase{"RotatedOneDegree",
                Calibration({Rotated(100, 900, 0, 0, 1), Rotated(100, 900, 600, 0, 1),
                             Rotated(100, 900, 0, 0, 1), Rotated(100, 900, 0, -800, 1)},
                            {"0", "60", "0", "8"})},
        MapCase{"Sheared", Calibration({{{100, 900}, {700, 880}, {110, 900}, {150, 100}}},
                                       {"0", "60", "0", "8"})},
        MapCase{"LogarithmicY", Calibration({{{100, 900}, {700, 900}, {100, 900}, {100, 100}}},
                                            {"0", "60", "0,01", "1e3"}, false, true)},
        MapCase{"LogarithmicXRotated",
                Calibration({Rotated(80, 950, 0, 0, -1), Rotated(80, 950, 640, 0, -1),
                             Rotated(80, 950, 0, 0, -1), Rotated(80, 950, 0, -900, -1)},
                            {"1", "1e4", "-5", "5"}, true, false)},
        MapCase{"BothLogarithmicSheared",
                Calibration({{{90, 910}, {720, 895}, {90, 910}, {130, 60}}},
                            {"10", "1000", "2", "20"}, true, true)},
        MapCase{"ReversedAxes", Calibration({{{700, 100}, {100, 100}, {700, 900}, {700, 100}}},
                                            {"0", "60", "8", "0"})},
        MapCase{"NegativeValues", Calibration({{{100, 500}, {700, 500}, {400, 900}, {400, 100}}},
                                              {"-30", "30", "-4,5", "-0.5"})},
        MapCase{"XAxisGivenRightToLeft",
                Calibration({{{700, 900}, {100, 900}, {100, 100}, {100, 900}}},
                            {"60", "0", "8", "0"})}));

// Worked example: x goes from 0 to 10 over columns 100 to 500, so column 300 gives 5 and column
// 200 gives 2.5. y is logarithmic from 1 at row 400 to 1000 at row 100, so log10 rises by 1 every
// 100 rows, and row 300 gives 10 while row 100 gives 1000.
TEST(AxesMapTest, UprightScanIsLinearInterpolationPerAxis) {
  const AxesCalibration axes = Calibration({{{100, 400}, {500, 400}, {100, 400}, {100, 100}}},
                                           {"0", "10", "1", "1000"}, false, true);
  const workspace::AxesCheck check = CheckAxes(axes);
  ASSERT_TRUE(check.map.has_value());
  const workspace::AxesPoint p = check.map->Map(300, 300);
  EXPECT_DOUBLE_EQ(p.x, 5);
  EXPECT_DOUBLE_EQ(p.y, 10);
  const workspace::AxesPoint q = check.map->Map(200, 100);
  EXPECT_DOUBLE_EQ(q.x, 2.5);
  EXPECT_DOUBLE_EQ(q.y, 1000);
}

struct MessageCase {
  const char* message;
  std::function<void(AxesCalibration&)> change;
};

// The starting calibration passes. Each case changes a copy of it and must yield no map and
// exactly its own message.
TEST(AxesCheckTest, ReportsTheFirstFailureInRowOrder) {
  const AxesCalibration valid =
      Calibration({{{100, 400}, {500, 400}, {100, 400}, {100, 100}}}, {"1", "10", "1", "100"});
  ASSERT_TRUE(CheckAxes(valid).map.has_value());
  ASSERT_TRUE(CheckAxes(valid).failure.empty());

  const auto noPosition = [](AxisRow r) {
    return [r](AxesCalibration& a) { a[r].Position.reset(); };
  };
  const auto value = [](AxisRow r, const char* text) {
    return [r, text](AxesCalibration& a) { a[r].Value = text; };
  };
  const auto at = [](AxisRow r, gfx::Point p) {
    return [r, p](AxesCalibration& a) { a[r].Position = p; };
  };
  // The cases with several failures show the order. x2's missing value beats y1's missing
  // position, and the x pair's place and value checks beat y2's bad value and y2's shared place.
  // y2's missing position beats the parallel check, and an empty calibration stops at x1's
  // position.
  const MessageCase cases[] = {
      {"Axes: x1 has no position", noPosition(AxisRow::X1)},
      {"Axes: x2 has no position", noPosition(AxisRow::X2)},
      {"Axes: y1 has no position", noPosition(AxisRow::Y1)},
      {"Axes: y2 has no position", noPosition(AxisRow::Y2)},
      {"Axes: x1 has no value", value(AxisRow::X1, "")},
      {"Axes: x2 has no value", value(AxisRow::X2, "  ")},
      {"Axes: y1 has no value", value(AxisRow::Y1, "")},
      {"Axes: y2 has no value", value(AxisRow::Y2, "")},
      {"Axes: x1 is not a number", value(AxisRow::X1, "one")},
      {"Axes: x2 is not a number", value(AxisRow::X2, "1.000,5")},
      {"Axes: y1 is not a number", value(AxisRow::Y1, "1e")},
      {"Axes: y2 is not a number", value(AxisRow::Y2, "1 000")},
      {"Axes: x2 is not a number", value(AxisRow::X2, "1e400")},
      {"Axes: a logarithmic x axis needs values above 0",
       [](AxesCalibration& a) { a.LogX = true, a[AxisRow::X2].Value = "0"; }},
      {"Axes: a logarithmic y axis needs values above 0",
       [](AxesCalibration& a) { a.LogY = true, a[AxisRow::Y1].Value = "-1"; }},
      {"Axes: x1 and x2 are at the same place", at(AxisRow::X2, {100, 400})},
      {"Axes: y1 and y2 are at the same place", at(AxisRow::Y2, {100, 400})},
      {"Axes: x1 and x2 have the same value", value(AxisRow::X2, "1,0")},
      {"Axes: y1 and y2 have the same value", value(AxisRow::Y2, "1e0")},
      // A value too small for a double is 0, a number like any other.
      {"Axes: x1 and x2 have the same value",
       [](AxesCalibration& a) { a[AxisRow::X1].Value = "1e-400", a[AxisRow::X2].Value = "0"; }},
      {"Axes: a logarithmic y axis needs values above 0",
       [](AxesCalibration& a) { a.LogY = true, a[AxisRow::Y2].Value = "2e-324"; }},
      {"Axes: the x axis and the y axis are parallel", at(AxisRow::Y2, {300, 400})},
      {"Axes: the x axis and the y axis are parallel",
       [](AxesCalibration& a) {
         // Y1 and Y2 both on row 0 make a horizontal y axis, parallel to the x axis on row 400.
         a[AxisRow::Y1].Position = {0, 0}, a[AxisRow::Y2].Position = {800, 0};
       }},
      // Several failures: the first in row order is the one reported.
      {"Axes: x2 has no value",
       [](AxesCalibration& a) { a[AxisRow::X2].Value = "", a[AxisRow::Y1].Position.reset(); }},
      {"Axes: x1 and x2 are at the same place",
       [](AxesCalibration& a) {
         a[AxisRow::X2].Position = {100, 400}, a[AxisRow::Y2].Value = "x";
       }},
      {"Axes: x1 and x2 have the same value",
       [](AxesCalibration& a) {
         a[AxisRow::X2].Value = "1", a[AxisRow::Y2].Position = {100, 400};
       }},
      {"Axes: y2 has no position",
       [](AxesCalibration& a) {
         // Moving Y1 to (300, 400) would also make the axes parallel, but the missing Y2 position
         // is reported first.
         a[AxisRow::Y2].Position.reset(), a[AxisRow::Y1].Position = {300, 400};
       }},
      {"Axes: x1 has no position", [](AxesCalibration& a) { a = AxesCalibration{}; }},
  };
  for (const MessageCase& c : cases) {
    AxesCalibration axes = valid;
    c.change(axes);
    const workspace::AxesCheck check = CheckAxes(axes);
    EXPECT_FALSE(check.map.has_value()) << c.message;
    EXPECT_EQ(check.failure, c.message);
  }
}

// Begun turns true on any set position, or on any value holding a non-blank character, even one
// that is not a number. The log flags alone do not count.
TEST(AxesCheckTest, BegunByAPositionOrATypedValueOnly) {
  AxesCalibration axes;
  EXPECT_FALSE(axes.Begun());
  axes.LogX = axes.LogY = true;
  EXPECT_FALSE(axes.Begun());
  // Blanks alone are no value, as the check says ("has no value").
  for (const char* blanks : {" ", "\t", " \t  "}) {
    axes[AxisRow::Y2].Value = blanks;
    EXPECT_FALSE(axes.Begun()) << '"' << blanks << '"';
  }
  axes[AxisRow::Y2].Value = " 3 ";
  EXPECT_TRUE(axes.Begun());
  axes[AxisRow::Y2].Value = "-";  // not a number, but typed
  EXPECT_TRUE(axes.Begun());
  axes[AxisRow::Y2].Value.clear();
  axes[AxisRow::X2].Position = gfx::Point{0, 0};
  EXPECT_TRUE(axes.Begun());
}

}  // namespace
