// Show Matching Pixels: the picture view tints every view pixel whose picture colour passes the
// scan's colour test, so that the user sees what a scan would count as line before scanning.
//
// The test reads the picture itself, never what is drawn over it: beside its image of the display
// copy the view keeps the loaded picture's colours at every view pixel (below zoom 1 its
// reduction, at zoom 1 and above its own pixels), computed with exactly the same mapping, and a
// view pixel is tinted only where that colour passes and the display copy shows the same colour
// there, so the borders and the curve drawn over the picture stay visible over the tint. The
// tinted image is a copy of the view's image: turning the tint off shows the untouched image.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "scan/column_sample.h"

namespace ui {

// The colour the tint is drawn in for line colour `line`: of a few saturated colours that all
// show on light paper, the one farthest from the line colour.
gfx::Colour TintColourFor(gfx::Colour line);

// For i < n: out[i] is `tint` where tested[i] passes `test` and shown[i] == tested[i], and image[i]
// otherwise. `tested` are the picture's colours, `shown` the display copy's at the same view
// pixels, `image` the view's image of `shown` (Qt's 0xAARRGGBB).
void TintRow(const gfx::Colour* tested, const gfx::Colour* shown, const std::uint32_t* image,
             std::uint32_t* out, int n, const scan::LineMatch& test, std::uint32_t tint);

// The tint's state in one view: whether it is wanted, the test it shows, and its two view-sized
// buffers, held only while it is shown.
class MatchingTint {
 public:
  void SetWanted(bool wanted) { wanted_ = wanted; }
  bool Wanted() const { return wanted_; }
  void SetTest(const std::optional<scan::LineMatch>& test) { test_ = test; }
  const std::optional<scan::LineMatch>& Test() const { return test_; }
  // Wanted and with a test to show: a view with nothing tinted (no colour picked) shows its
  // image as it is.
  bool Shown() const { return wanted_ && test_.has_value(); }

  // The picture's colours at the view pixels, to be computed by the view; resized (contents
  // undefined) to `size` when it has another size.
  gfx::Bitmap& TestedColours(gfx::Size size);
  // Recomputes the tinted image's pixels `r` from the view's buffers, of one size: `tested` is
  // usually TestedColours(), or `shown` itself when the view shows the picture without overlays.
  // Only the view pixels of `picturePart` are tested; the margin beside the picture is copied.
  void Compose(const gfx::Bitmap& tested, const gfx::Bitmap& shown, const QImage& image,
               const gfx::Rect& picturePart, const gfx::Rect& r);
  const QImage& Image() const { return tinted_; }
  // Gives back both buffers (the tint no longer shown).
  void Release();

 private:
  bool wanted_ = false;
  std::optional<scan::LineMatch> test_;
  gfx::Bitmap tested_;
  QImage tinted_;
};

}  // namespace ui
