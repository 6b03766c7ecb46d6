// Rasterising thick polylines by distance to their segments.
#include "bench/accuracy/stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace accuracy {

// firstRow_ above lastRow_ marks an untouched layer, so PaintOnto visits no row until a stroke
// touches one.
CoverageLayer::CoverageLayer(int width, int height)
    : width_(width),
      height_(height),
      coverage_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      firstRow_(height),
      lastRow_(-1) {}

// A polyline of fewer than two points draws nothing; each segment adds its coverage on its own.
void CoverageLayer::Stroke(std::span<const Vec2> polyline, double width, bool antiAliased) {
  const double halfWidth = width / 2.0;
  for (std::size_t i = 1; i < polyline.size(); ++i)
    StrokeSegment(polyline[i - 1], polyline[i], halfWidth, antiAliased);
}

void CoverageLayer::StrokeSegment(Vec2 a, Vec2 b, double halfWidth, bool antiAliased) {
  // Anti-aliasing widens the box by half a pixel for the edge ramp; beyond reach the coverage is
  // always 0.
  const double reach = halfWidth + (antiAliased ? 0.5 : 0.0);
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
  // A segment wholly off the picture touches nothing and leaves the touched rows as they were.
  if (x0 > x1 || y0 > y1) return;
  firstRow_ = std::min(firstRow_, y0);
  lastRow_ = std::max(lastRow_, y1);

  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t* row = coverage_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = x0; x <= x1; ++x) {
      const double px = x - a.x;
      const double py = y - a.y;
      // t projects the pixel onto the segment, clamped to its ends, so d is the distance to the
      // segment's nearest point and the ends come out round; a zero-length segment measures from
      // a.
      const double t =
          lengthSquared > 0.0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
      const double ex = px - t * dx;
      const double ey = py - t * dy;
      const double d = std::sqrt(ex * ex + ey * ey);
      double c = 0.0;
      if (antiAliased)
        c = std::clamp(halfWidth + 0.5 - d, 0.0, 1.0);
      else
        c = d <= halfWidth ? 1.0 : 0.0;
      const auto level = static_cast<std::uint8_t>(std::lround(c * 255.0));
      row[x] = std::max(row[x], level);
    }
  }
}

void CoverageLayer::PaintOnto(gfx::Bitmap& picture, gfx::Colour colour) {
  const int inkR = gfx::RedOf(colour), inkG = gfx::GreenOf(colour), inkB = gfx::BlueOf(colour);
  const auto blend = [](int base, int ink, int a) {
    // Rounded blend: white paper under black ink at coverage 204 gives (255 * 51 + 127) / 255 =
    // 51.
    return (base * (255 - a) + ink * a + 127) / 255;
  };
  for (int y = firstRow_; y <= lastRow_; ++y) {
    std::uint8_t* row = coverage_.data() + static_cast<std::size_t>(y) * width_;
    gfx::Colour* out = picture.Row(y);
    for (int x = 0; x < width_; ++x) {
      const int a = row[x];
      if (a == 0) continue;
      const gfx::Colour p = out[x];
      out[x] = gfx::MakeColour(blend(gfx::RedOf(p), inkR, a), blend(gfx::GreenOf(p), inkG, a),
                               blend(gfx::BlueOf(p), inkB, a));
      // Clearing each pixel as it is painted leaves the layer empty for the next colour without a
      // full clear.
      row[x] = 0;
    }
  }
  firstRow_ = height_;
  lastRow_ = -1;
}

std::vector<Vec2> Densify(std::span<const Vec2> polyline, double maxStep) {
  std::vector<Vec2> out;
  if (polyline.empty()) return out;
  out.push_back(polyline[0]);
  for (std::size_t i = 1; i < polyline.size(); ++i) {
    const Vec2 a = polyline[i - 1];
    const Vec2 b = polyline[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // A segment 5 long with maxStep 2 splits into 3 pieces, adding points at thirds; a zero-length
    // segment still adds one duplicate point.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / maxStep)));
    for (int k = 1; k <= pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
  return out;
}

void Rotate(std::span<Vec2> points, Vec2 centre, double degrees) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(r);
  const double s = std::sin(r);
  for (Vec2& p : points) {
    const double x = p.x - centre.x;
    const double y = p.y - centre.y;
    // This is the usual rotation matrix; with y growing downwards, positive degrees turn clockwise
    // on the page.
    p = {centre.x + x * c - y * s, centre.y + x * s + y * c};
  }
}

}  // namespace accuracy
