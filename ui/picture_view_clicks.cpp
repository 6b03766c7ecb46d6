// Where a click on the picture view lands in the picture. The view stretches the picture over
// its whole area, so a click goes through the stretched mapping of the view size the picture
// was set at, which is the size a load records; the pixel under the pointer is only reached so
// in tests, which set it up to check what the window does with such clicks.
#include <cmath>
#include <optional>

#include "ui/picture_view.h"
#include "workspace/picture_point.h"

namespace ui {

std::optional<gfx::Point> PictureView::PicturePointAt(QPoint viewPos) const {
  if (!HasPicture()) return std::nullopt;
  const gfx::Size picture = PictureSize();
  if (pixelClicksZoomForTests_) {
    const double zoom = *pixelClicksZoomForTests_;
    const gfx::Point pixel{static_cast<int>(std::floor(viewPos.x() / zoom)),
                           static_cast<int>(std::floor(viewPos.y() / zoom))};
    const bool onPicture =
        pixel.x >= 0 && pixel.x < picture.width && pixel.y >= 0 && pixel.y < picture.height;
    if (!onPicture) return std::nullopt;
    return pixel;
  }
  return workspace::StretchedPicturePoint(viewPos.x(), viewPos.y(), picture, sizeAtSetPicture_);
}

bool PictureView::ClicksTakePicturePixels() const { return pixelClicksZoomForTests_.has_value(); }

double PictureView::Zoom() const { return pixelClicksZoomForTests_.value_or(1.0); }

void PictureView::SetPixelClicksForTests(double zoom) { pixelClicksZoomForTests_ = zoom; }

}  // namespace ui
