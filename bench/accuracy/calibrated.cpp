// The calibrated pages and the geometry of their axes.
#include "bench/accuracy/calibrated.h"

#include <cmath>
#include <utility>

namespace accuracy {
namespace {

// The coordinate an axis is evenly spaced in: log10 of the value on a log axis, the value itself
// otherwise. On the log y axis 1 ... 1000, y = 10 scales to 1, a third of the way from 0 to 3.
double Scale(double v, bool log) { return log ? std::log10(v) : v; }
// The inverse of Scale, so Unscale(Scale(v, log), log) gives v back.
double Unscale(double v, bool log) { return log ? std::pow(10.0, v) : v; }

// Rotate is handed a one-element array and the turned point is read back from it.
Vec2 Turned(Vec2 p, Vec2 centre, double degrees) {
  Vec2 points[] = {p};
  Rotate(points, centre, degrees);
  return points[0];
}

// A case whose page draws `f` on `axes`, 2000 x 1500 with a crisp 3-pixel black line unless
// `look` says otherwise.
CalibratedCase Case(std::string name, std::string function, std::function<double(double)> f,
                    DiagramAxes axes, double x1, double x2, double y1, double y2, PageDesign look,
                    std::string plot = {}) {
  // The axes take the page's rotation and centre, so PicturePoint and ValueAt turn points about
  // the same centre by the same angle as the drawn page.
  axes.rotationDegrees = look.rotationDegrees;
  axes.centre = {look.width / 2.0, look.height / 2.0};
  look.shape = CurveShape::Custom;
  const double width = look.width, height = look.height;
  // Maps a fraction u of the width to a fraction of the height: column u * width, its x by XOf,
  // f(x), its row by RowOf, over the height. On the linear axes u = 0.5 gives column 1000, x = 5,
  // y = 0.9 sin 4 = -0.681, row 1275 - 0.216 * 1050 = 1048, so 0.699. The lambda holds copies, so
  // it stays valid after Case returns.
  look.customCurve = [axes, f, width, height](double u) {
    return axes.RowOf(f(axes.XOf(u * width))) / height;
  };
  return {std::move(name), std::move(function), std::move(look), axes, x1, x2, y1, y2,
          std::move(plot)};
}

}  // namespace

// t is y's share of the scaled range; the row moves from rowLow towards rowHigh by t. rowLow is
// the larger row, so larger y draws higher. On a log axis y must be above 0.
double DiagramAxes::RowOf(double y) const {
  const double t = (Scale(y, logY) - Scale(yLow, logY)) / (Scale(yHigh, logY) - Scale(yLow, logY));
  return rowLow + t * (rowHigh - rowLow);
}

// Interpolates in the scaled x range, then unscales. On the linear axes column 1000 has t = 0.5,
// so x = 5.
double DiagramAxes::XOf(double column) const {
  const double t = (column - columnLow) / (columnHigh - columnLow);
  return Unscale(Scale(xLow, logX) + t * (Scale(xHigh, logX) - Scale(xLow, logX)), logX);
}

// Builds the unrotated page-frame point, then turns it about the centre into the picture.
Vec2 DiagramAxes::PicturePoint(double x, double y) const {
  const double t = (Scale(x, logX) - Scale(xLow, logX)) / (Scale(xHigh, logX) - Scale(xLow, logX));
  return Turned({columnLow + t * (columnHigh - columnLow), RowOf(y)}, centre, rotationDegrees);
}

// Turns p back by the page's rotation first, so the axes' unrotated mapping applies to it.
workspace::AxesPoint DiagramAxes::ValueAt(Vec2 p) const {
  const Vec2 page = Turned(p, centre, -rotationDegrees);
  // The share of the way from rowLow to rowHigh. On the log axes row 925 gives t = 350 / 1050 =
  // 1/3, scaled y 1, y = 10.
  const double t = (rowLow - page.y) / (rowLow - rowHigh);
  return {XOf(page.x),
          Unscale(Scale(yLow, logY) + t * (Scale(yHigh, logY) - Scale(yLow, logY)), logY)};
}

std::vector<CalibratedCase> CalibratedCases() {
  // The axes span 10 % ... 90 % of the width and 85 % ... 15 % of the height of a 2000 x 1500
  // page; the curves keep inside 20 % ... 80 % of the height, so the band stays on the page.
  const DiagramAxes linear{.columnLow = 200,
                           .columnHigh = 1800,
                           .xLow = 0,
                           .xHigh = 10,
                           .rowLow = 1275,
                           .rowHigh = 225,
                           .yLow = -1.2,
                           .yHigh = 1.2};
  // Three decades over 1050 rows: 350 rows for each factor of 10.
  const DiagramAxes logY{.columnLow = 200,
                         .columnHigh = 1800,
                         .xLow = 0,
                         .xHigh = 10,
                         .rowLow = 1275,
                         .rowHigh = 225,
                         .yLow = 1,
                         .yHigh = 1000,
                         .logY = true};
  // Within +-0.9 on a +-1.2 axis, so rows stay between 1144 and 356.
  const auto wave = [](double x) { return 0.9 * std::sin(0.8 * x); };
  // Runs from 502 at x = 0 down to about 4.04 at x = 10, always above 0 as the log axis needs.
  const auto decay = [](double x) { return 2.0 + 500.0 * std::exp(-0.55 * x); };
  // Each page builds on the one before: turned adds the rotation, scanned adds anti-aliasing,
  // noise and off-white paper.
  const PageDesign crisp{.width = 2000, .height = 1500, .lineWidth = 3};
  PageDesign turned = crisp;
  turned.rotationDegrees = 0.5;
  PageDesign scanned = turned;
  scanned.antiAliased = true;
  scanned.noiseSigma = 16;
  scanned.paper = kOffWhitePaper;
  // Every case picks x ticks at 1 and 9; the scanned log case takes y ticks 10 and 1000 instead of
  // 1 and 1000.
  return {
      Case("linear axes", "0.9 sin(0.8 x)", wave, linear, 1, 9, -1, 1, crisp),
      Case("linear axes, rotated 0.5 degrees", "0.9 sin(0.8 x)", wave, linear, 1, 9, -1, 1, turned),
      Case("log y axis", "2 + 500 exp(-0.55 x)", decay, logY, 1, 9, 1, 1000, crisp),
      Case("log y axis, rotated 0.5 degrees, scanned look", "2 + 500 exp(-0.55 x)", decay, logY, 1,
           9, 10, 1000, scanned, "calibrated_log_rotated.png"),
  };
}

}  // namespace accuracy
