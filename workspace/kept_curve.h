// A curve Keep Curve kept: the samples of a scan within its exported span and the line colour
// it was kept with, drawn by the picture view over the picture until the next load.
#pragma once

#include <cstddef>
#include <vector>

#include "gfx/colour.h"
#include "gfx/geometry.h"

namespace workspace {

struct KeptCurve {
  // Values[k] is sample FirstSample + k, at column (FirstSample + k) * StepX.
  std::size_t FirstSample = 0;
  std::vector<float> Values;
  gfx::Colour Colour = gfx::clBlack;
  bool operator==(const KeptCurve&) const = default;
};

// A connected stretch of a kept curve as the view draws it: picture points, each the centre of
// the pixel its sample's row gives.
struct CurveLine {
  gfx::Colour colour = gfx::clBlack;
  std::vector<gfx::Point> points;
  friend bool operator==(const CurveLine&, const CurveLine&) = default;
};

// The lines of `curves` on a picture sampled every `stepX` columns and `picHeight` rows high.
// A sample of 0 (no line pixel in its column) breaks its curve, so a gap stays a gap instead of
// a dive to the bottom edge.
std::vector<CurveLine> KeptCurveLines(const std::vector<KeptCurve>& curves, int stepX,
                                      int picHeight);

}  // namespace workspace
