// The colour test over rows of view pixels, and the tinted copy of the view's image.
//
// The test is the scan's own formula on 8-bit channels: a squared distance of at most
// 3 * 255^2 fits in an int, so a row is a loop of integer arithmetic without branches that the
// compiler turns into vector instructions; a whole view of a million pixels takes about a
// millisecond, little beside a repaint, so a change of the test recomposes the whole view.
#include "ui/matching_tint.h"

#include <algorithm>
#include <cstring>

namespace ui {

gfx::Colour TintColourFor(gfx::Colour line) {
  // Each is saturated and dark enough to show on white or cream paper; the farthest from the
  // line colour shows against the line as well: magenta for black, grey or green ink, orange for
  // blue, blue for red.
  static constexpr gfx::Colour kCandidates[] = {
      gfx::MakeColour(255, 0, 255), gfx::MakeColour(255, 110, 0), gfx::MakeColour(0, 80, 255),
      gfx::MakeColour(0, 170, 0)};
  gfx::Colour best = kCandidates[0];
  int farthest = -1;
  for (const gfx::Colour c : kCandidates) {
    const int d = gfx::SquaredColourDistance(c, line);
    if (d > farthest) {
      farthest = d;
      best = c;
    }
  }
  return best;
}

void TintRow(const gfx::Colour* tested, const gfx::Colour* shown, const std::uint32_t* image,
             std::uint32_t* out, int n, const scan::LineMatch& test, std::uint32_t tint) {
  const int lineR = test.lineR;
  const int lineG = test.lineG;
  const int lineB = test.lineB;
  const int limit = test.limit;
  for (int i = 0; i < n; ++i) {
    const gfx::Colour c = tested[i];
    const int r = gfx::RedOf(c) - lineR;
    const int g = gfx::GreenOf(c) - lineG;
    const int b = gfx::BlueOf(c) - lineB;
    // Both conditions are evaluated, and the choice made by a mask, so that the loop has no
    // branch and vectorises.
    const auto keep = static_cast<std::uint32_t>((r * r + g * g + b * b < limit) & (shown[i] == c));
    const std::uint32_t mask = 0u - keep;
    out[i] = (tint & mask) | (image[i] & ~mask);
  }
}

gfx::Bitmap& MatchingTint::TestedColours(gfx::Size size) {
  if (tested_.Dimensions() != size) tested_ = gfx::Bitmap::Uninitialised(size.width, size.height);
  return tested_;
}

void MatchingTint::Compose(const gfx::Bitmap& tested, const gfx::Bitmap& shown, const QImage& image,
                           const gfx::Rect& picturePart, const gfx::Rect& r) {
  if (!test_) return;
  if (tinted_.size() != image.size()) tinted_ = QImage(image.size(), QImage::Format_RGB32);
  tinted_.setDevicePixelRatio(image.devicePixelRatio());
  const gfx::Colour t = TintColourFor(gfx::MakeColour(test_->lineR, test_->lineG, test_->lineB));
  const std::uint32_t tint = qRgb(gfx::RedOf(t), gfx::GreenOf(t), gfx::BlueOf(t));
  const gfx::Rect testedPart = gfx::Intersect(picturePart, r);
  for (int y = r.top; y < r.bottom; ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    auto* to = reinterpret_cast<std::uint32_t*>(tinted_.scanLine(y));
    if (y < testedPart.top || y >= testedPart.bottom || testedPart.Empty()) {
      std::memcpy(to + r.left, from + r.left, static_cast<std::size_t>(r.Width()) * 4);
      continue;
    }
    std::memcpy(to + r.left, from + r.left, static_cast<std::size_t>(testedPart.left - r.left) * 4);
    std::memcpy(to + testedPart.right, from + testedPart.right,
                static_cast<std::size_t>(r.right - testedPart.right) * 4);
    const int x = testedPart.left;
    TintRow(tested.Row(y) + x, shown.Row(y) + x, from + x, to + x, testedPart.Width(), *test_,
            tint);
  }
}

void MatchingTint::Release() {
  tested_ = gfx::Bitmap();
  tinted_ = QImage();
}

}  // namespace ui
