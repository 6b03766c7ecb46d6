// Synthetic diagram pages with a known curve, for measuring how close a scan comes to the truth.
//
// A page is paper with an optional light grid, an optional second curve of another colour, and
// the curve to be scanned, drawn as a stroke of a given width, with or without anti-aliased
// edges; scanner noise and a slight rotation of the whole page can be added. Coordinates are
// those in which pixel (x, y) is the point (x, y), the convention of the scan itself (a line
// pixel in row y counts as 1 - y / height), so the true sample of column x is
// 1 - centreRow[x] / height.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"

namespace accuracy {

enum class CurveShape {
  Sine,    // one and a half periods of a sine
  Decay,   // an exponential decay
  Step,    // a steep logistic step in the middle of the page
  Series,  // a measured-looking series: straight segments through jittery points
  Custom   // PageDesign::customCurve
};

inline constexpr gfx::Colour kOffWhitePaper = gfx::MakeColour(242, 236, 220);
inline constexpr gfx::Colour kGridColour = gfx::MakeColour(200, 208, 232);
inline constexpr gfx::Colour kSecondCurveColour = gfx::MakeColour(200, 40, 40);

struct PageDesign {
  int width = 800;
  int height = 600;
  CurveShape shape = CurveShape::Sine;
  double lineWidth = 3.0;    // across the stroke, in pixels
  bool antiAliased = false;  // edge pixels take grey levels between ink and paper
  double noiseSigma = 0.0;   // scanner noise: standard deviation added to every channel
  gfx::Colour ink = gfx::clBlack;
  gfx::Colour paper = gfx::clWhite;
  bool grid = false;           // light lines every tenth of the width and of the height
  bool crossingCurve = false;  // a straight red line across the page that crosses the curve
  double rotationDegrees = 0.0;
  unsigned seed = 1;
  // For CurveShape::Custom: the curve's row as a fraction of the height from the top, over the
  // fraction of the width, defined a little beyond 0 ... 1 (for a rotated page).
  std::function<double(double)> customCurve = {};
};

struct SyntheticPage {
  gfx::Bitmap picture;
  // Row of the drawn line's centre in every picture column; NaN where the line does not reach.
  std::vector<double> centreRow;
  // The colours painted besides the ink: paper first, then grid and second curve if drawn.
  std::vector<gfx::Colour> otherColours;
};

SyntheticPage MakePage(const PageDesign& design);

// A short description of what the page holds, for tables ("AA, noise 12, grid").
std::string Features(const PageDesign& design);

std::string ShapeName(CurveShape shape);

}  // namespace accuracy
