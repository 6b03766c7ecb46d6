// Thick polylines drawn as coverage, then painted onto a picture in one colour.
//
// A pixel's coverage comes from its distance d to the nearest segment of the polyline: a crisp
// stroke of width w covers the pixels with d <= w / 2 fully and no others; an anti-aliased one
// covers w / 2 + 0.5 - d, clamped to 0 ... 1, which gives a one-pixel ramp of grey levels at
// either edge while keeping the total ink across the stroke equal to w. Overlapping segments
// take the larger coverage, so a polyline never darkens at its joints.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"

namespace accuracy {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

class CoverageLayer {
 public:
  CoverageLayer(int width, int height);

  void Stroke(std::span<const Vec2> polyline, double width, bool antiAliased);

  // Blends `colour` over every covered pixel of `picture` (same size as the layer) by its
  // coverage, then clears the layer for the next stroke.
  void PaintOnto(gfx::Bitmap& picture, gfx::Colour colour);

 private:
  void StrokeSegment(Vec2 a, Vec2 b, double halfWidth, bool antiAliased);

  int width_;
  int height_;
  std::vector<std::uint8_t> coverage_;  // 0 ... 255 per pixel, row-major
  int firstRow_;                        // rows touched since the last paint
  int lastRow_;
};

// `polyline` with extra points inserted so that no segment is longer than `maxStep`.
std::vector<Vec2> Densify(std::span<const Vec2> polyline, double maxStep);

// Every point turned by `degrees` about `centre` (clockwise on the page, y growing downwards).
void Rotate(std::span<Vec2> points, Vec2 centre, double degrees);

}  // namespace accuracy
