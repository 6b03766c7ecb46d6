// Drawing synthetic diagram pages and recording where their curve truly runs.
#include "bench/accuracy/synthetic_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <utility>

#include "bench/accuracy/stroke.h"

namespace accuracy {
namespace {

// The curve as the fraction of the page height from the top, over the fraction u of the width.
// Defined a little beyond 0 ... 1 so that a rotated page still has the curve in every column.
class CurveFunction {
 public:
  CurveFunction(CurveShape shape, unsigned seed, std::function<double(double)> custom = {})
      : shape_(shape), custom_(std::move(custom)) {
    if (shape != CurveShape::Series) return;
    // A random walk through 45 points, like readings taken at regular intervals.
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0.0, 0.06);
    double v = 0.5;
    for (int k = 0; k < kKnots; ++k) {
      knots_[static_cast<std::size_t>(k)] = v;
      v = std::clamp(v + step(random), 0.22, 0.78);
    }
  }

  double operator()(double u) const {
    switch (shape_) {
      case CurveShape::Sine:
        return 0.5 - 0.3 * std::sin(2.0 * std::numbers::pi * 1.5 * u);
      case CurveShape::Decay:
        return 0.85 - 0.7 * std::exp(-4.0 * u);
      case CurveShape::Step:
        // Levels that fall between rows, so that the flat parts are no easier than the rest.
        return 0.7203 - 0.4417 / (1.0 + std::exp(-(u - 0.5) / 0.0015));
      case CurveShape::Custom:
        return custom_(u);
      case CurveShape::Series:
        break;
    }
    // Knot k sits at u = (k - 2) / 40, so the walk covers -0.05 ... 1.05.
    const double position = std::clamp(u * 40.0 + 2.0, 0.0, kKnots - 1.0);
    const int k = std::min(static_cast<int>(position), kKnots - 2);
    const double t = position - k;
    return knots_[static_cast<std::size_t>(k)] * (1.0 - t) +
           knots_[static_cast<std::size_t>(k) + 1] * t;
  }

 private:
  static constexpr int kKnots = 45;
  CurveShape shape_;
  std::function<double(double)> custom_;
  std::array<double, kKnots> knots_{};
};

// The curve's centre line in page pixels, sampled every quarter pixel across the page and a
// margin on either side.
std::vector<Vec2> CurvePolyline(const PageDesign& design) {
  const CurveFunction f(design.shape, design.seed, design.customCurve);
  const double w = design.width;
  const double h = design.height;
  std::vector<Vec2> points;
  const double start = std::floor(-0.05 * w);
  const double end = std::ceil(1.05 * w);
  for (double x = start; x <= end; x += 0.25) points.push_back({x, h * f(x / w)});
  return points;
}

std::vector<std::vector<Vec2>> GridLines(const PageDesign& design) {
  const double w = design.width;
  const double h = design.height;
  std::vector<std::vector<Vec2>> lines;
  for (int k = 1; k < 10; ++k) {
    const double y = std::round(k * h / 10.0);
    const double x = std::round(k * w / 10.0);
    lines.push_back({{-0.05 * w, y}, {1.05 * w, y}});
    lines.push_back({{x, -0.05 * h}, {x, 1.05 * h}});
  }
  return lines;
}

// Row of the polyline in every column it crosses; where it crosses a column more than once,
// the first crossing counts.
std::vector<double> CentreRows(std::span<const Vec2> polyline, int width) {
  std::vector<double> rows(static_cast<std::size_t>(width),
                           std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 1; i < polyline.size(); ++i) {
    const Vec2 a = polyline[i - 1];
    const Vec2 b = polyline[i];
    if (a.x == b.x) continue;
    const int from = std::max(0, static_cast<int>(std::ceil(std::min(a.x, b.x))));
    const int to = std::min(width - 1, static_cast<int>(std::floor(std::max(a.x, b.x))));
    for (int x = from; x <= to; ++x) {
      double& row = rows[static_cast<std::size_t>(x)];
      if (std::isnan(row)) row = a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
    }
  }
  return rows;
}

// Independent normal noise on every channel of every pixel. A table of normal deviates indexed
// by random bits keeps a 70-megapixel page within a second.
void AddNoise(gfx::Bitmap& picture, double sigma, unsigned seed) {
  constexpr int kTableBits = 12;
  std::vector<int> table(1u << kTableBits);
  std::mt19937_64 tableRandom(seed);
  std::normal_distribution<double> normal(0.0, sigma);
  for (int& v : table) v = static_cast<int>(std::lround(normal(tableRandom)));

  std::uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
  const auto next = [&state] {  // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  };
  constexpr std::uint64_t mask = (1u << kTableBits) - 1;
  const auto noisy = [](int channel, int delta) { return std::clamp(channel + delta, 0, 255); };
  gfx::Colour* p = picture.Data();
  for (std::size_t i = 0, n = picture.PixelCount(); i < n; ++i) {
    const std::uint64_t bits = next();
    const gfx::Colour c = p[i];
    p[i] = gfx::MakeColour(noisy(gfx::RedOf(c), table[bits & mask]),
                           noisy(gfx::GreenOf(c), table[(bits >> kTableBits) & mask]),
                           noisy(gfx::BlueOf(c), table[(bits >> (2 * kTableBits)) & mask]));
  }
}

}  // namespace

SyntheticPage MakePage(const PageDesign& design) {
  SyntheticPage page;
  page.picture = gfx::Bitmap(design.width, design.height, design.paper);
  page.otherColours.push_back(design.paper);
  const Vec2 centre{design.width / 2.0, design.height / 2.0};
  CoverageLayer layer(design.width, design.height);

  if (design.grid) {
    for (const std::vector<Vec2>& line : GridLines(design)) {
      std::vector<Vec2> points = Densify(line, 2.0);
      Rotate(points, centre, design.rotationDegrees);
      layer.Stroke(points, 1.0, design.antiAliased);
    }
    layer.PaintOnto(page.picture, kGridColour);
    page.otherColours.push_back(kGridColour);
  }
  if (design.crossingCurve) {
    const std::vector<Vec2> line = {{-0.05 * design.width, 0.17 * design.height},
                                    {1.05 * design.width, 0.83 * design.height}};
    std::vector<Vec2> points = Densify(line, 2.0);
    Rotate(points, centre, design.rotationDegrees);
    layer.Stroke(points, design.lineWidth, design.antiAliased);
    layer.PaintOnto(page.picture, kSecondCurveColour);
    page.otherColours.push_back(kSecondCurveColour);
  }
  std::vector<Vec2> curve = CurvePolyline(design);
  Rotate(curve, centre, design.rotationDegrees);
  layer.Stroke(curve, design.lineWidth, design.antiAliased);
  layer.PaintOnto(page.picture, design.ink);
  page.centreRow = CentreRows(curve, design.width);

  if (design.noiseSigma > 0.0) AddNoise(page.picture, design.noiseSigma, design.seed);
  return page;
}

std::string ShapeName(CurveShape shape) {
  switch (shape) {
    case CurveShape::Sine:
      return "sine";
    case CurveShape::Decay:
      return "decay";
    case CurveShape::Step:
      return "step";
    case CurveShape::Series:
      return "series";
    case CurveShape::Custom:
      return "function";
  }
  return "?";
}

std::string Features(const PageDesign& design) {
  std::ostringstream out;
  out << design.lineWidth << " px";
  if (design.antiAliased) out << ", AA";
  if (design.noiseSigma > 0.0) out << ", noise " << design.noiseSigma;
  if (design.paper != gfx::clWhite) out << ", off-white";
  if (design.grid) out << ", grid";
  if (design.crossingCurve) out << ", crossing";
  if (design.rotationDegrees != 0.0) out << ", " << design.rotationDegrees << "°";
  return out.str();
}

}  // namespace accuracy
