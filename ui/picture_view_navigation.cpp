// The picture view's modes, zoom and scrolling: where the picture lies in the view (the scroll
// bars and the viewport they leave), the View menu's commands, the wheel and the middle-button
// drag, and which picture pixel a click acts on.
//
// A change of mode or zoom keeps the picture pixel under an anchor (the viewport's middle, or
// the mouse for Ctrl+wheel) where it is as far as the scroll range allows; a scroll moves the
// view pixels already computed and stretches only the strips that come into view.
#include "ui/picture_view.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "ui/view_placement.h"

namespace ui {

namespace {

// One notch of the wheel scrolls this many logical pixels.
constexpr int kWheelScroll = 60;

// Moves the pixels of `view` by (dx, dy), as a scroll moves the picture; the pixels moved in
// from outside keep whatever they held.
void ShiftPixels(gfx::Bitmap& view, int dx, int dy) {
  const int w = view.Width();
  const int h = view.Height();
  const int count = w - std::abs(dx);
  if (count <= 0 || std::abs(dy) >= h) return;
  const auto moveRow = [&](int to, int from) {
    gfx::Colour* target = view.Row(to) + std::max(dx, 0);
    const gfx::Colour* origin = view.Row(from) + std::max(-dx, 0);
    std::memmove(target, origin, static_cast<std::size_t>(count) * sizeof(gfx::Colour));
  };
  // Rows are walked so that none is overwritten before it has been moved.
  if (dy > 0) {
    for (int y = h - 1; y >= dy; --y) moveRow(y, y - dy);
  } else {
    for (int y = 0; y < h + dy; ++y) moveRow(y, y - dy);
  }
}

}  // namespace

void PictureView::Lay() {
  const gfx::Size device = DeviceSize();
  const double ratio = devicePixelRatioF();
  const gfx::Size picture = HasPicture() ? PictureSize() : gfx::Size{};
  const int logicalExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int extent = static_cast<int>(std::lround(logicalExtent * ratio));
  bool wide = false;
  bool tall = false;
  gfx::Size viewport = device;
  if (mode_ != ViewMode::Stretch) {
    // A scroll bar in one direction narrows the other, which may then need one too.
    for (int round = 0; round < 2; ++round) {
      const gfx::Size content = ContentSize(mode_, zoomStep_, picture, viewport);
      wide = content.width > viewport.width;
      tall = content.height > viewport.height;
      viewport = {std::max(device.width - (tall ? extent : 0), 0),
                  std::max(device.height - (wide ? extent : 0), 0)};
    }
  }
  viewport_ = viewport;
  const gfx::Point most = MaxScroll(mode_, zoomStep_, picture, viewport_);
  scroll_ = {std::clamp(scroll_.x, 0, most.x), std::clamp(scroll_.y, 0, most.y)};
  placement_ = PlaceInView(mode_, zoomStep_, picture, viewport_, scroll_);
  const int logicalWidth = static_cast<int>(std::lround(viewport_.width / ratio));
  const int logicalHeight = static_cast<int>(std::lround(viewport_.height / ratio));
  const QSignalBlocker quietH(horizontal_);
  const QSignalBlocker quietV(vertical_);
  horizontal_->setGeometry(0, height() - logicalExtent, logicalWidth, logicalExtent);
  horizontal_->setRange(0, most.x);
  horizontal_->setPageStep(std::max(viewport_.width, 1));
  horizontal_->setSingleStep(static_cast<int>(std::lround(kWheelScroll * ratio / 3)));
  horizontal_->setValue(scroll_.x);
  horizontal_->setVisible(wide);
  vertical_->setGeometry(width() - logicalExtent, 0, logicalExtent, logicalHeight);
  vertical_->setRange(0, most.y);
  vertical_->setPageStep(std::max(viewport_.height, 1));
  vertical_->setSingleStep(static_cast<int>(std::lround(kWheelScroll * ratio / 3)));
  vertical_->setValue(scroll_.y);
  vertical_->setVisible(tall);
}

void PictureView::ScrollTo(gfx::Point scroll) {
  const gfx::Point most = MaxScroll(mode_, zoomStep_, PictureSize(), viewport_);
  const gfx::Point to{std::clamp(scroll.x, 0, most.x), std::clamp(scroll.y, 0, most.y)};
  if (to == scroll_) return;
  const int dx = scroll_.x - to.x;
  const int dy = scroll_.y - to.y;
  scroll_ = to;
  {
    const QSignalBlocker quietH(horizontal_);
    const QSignalBlocker quietV(vertical_);
    horizontal_->setValue(scroll_.x);
    vertical_->setValue(scroll_.y);
  }
  placement_ = PlaceInView(mode_, zoomStep_, PictureSize(), viewport_, scroll_);
  if (stretched_.Empty()) return;
  const gfx::Rect view = stretched_.Bounds();
  if (std::abs(dx) >= view.Width() || std::abs(dy) >= view.Height()) {
    RecomputeAll();
  } else {
    // What was in view stays valid where it moved to; only the strips that came into view are
    // stretched anew.
    ShiftPixels(stretched_, dx, dy);
    if (tint_.Shown() && !ShowsTestedPicture())
      ShiftPixels(tint_.TestedColours(stretched_.Dimensions()), dx, dy);
    std::vector<gfx::Rect> strips;
    if (dx > 0) strips.push_back({0, 0, dx, view.bottom});
    if (dx < 0) strips.push_back({view.right + dx, 0, view.right, view.bottom});
    const int left = std::max(dx, 0);
    const int right = view.right + std::min(dx, 0);
    if (dy > 0) strips.push_back({left, 0, right, dy});
    if (dy < 0) strips.push_back({left, view.bottom + dy, right, view.bottom});
    StretchFromPicture(strips);
    ConvertToViewImage(view);
  }
  update();
}

void PictureView::ChangeView(ViewMode mode, int zoomStep, gfx::Point anchor) {
  const gfx::Size picture = PictureSize();
  // The picture point under the anchor, in picture pixels with fractions.
  const gfx::Rect& c = placement_.content;
  const gfx::Rect& s = placement_.source;
  const bool shown = !c.Empty() && picture.width > 0 && picture.height > 0;
  const double u = shown ? s.left + (anchor.x - c.left + 0.5) * s.Width() / c.Width() : 0;
  const double v = shown ? s.top + (anchor.y - c.top + 0.5) * s.Height() / c.Height() : 0;
  mode_ = mode;
  zoomStep_ = std::clamp(zoomStep, kMinZoomStep, kMaxZoomStep);
  scroll_ = {};
  Lay();
  if (shown && mode_ == ViewMode::Zoom) {
    // The same picture point under the anchor again, as near as the scroll range allows.
    // Rounded down, so that at a zoom of 1 or more the anchor stays on the same picture pixel.
    const double scale = std::ldexp(1.0, zoomStep_);
    scroll_ = {static_cast<int>(std::floor(u * scale)) - anchor.x,
               static_cast<int>(std::floor(v * scale)) - anchor.y};
    Lay();
  }
  RecomputeAll();
  update();
  emit ViewModeChanged();
}

gfx::Point PictureView::ViewportCentre() const {
  return {viewport_.width / 2, viewport_.height / 2};
}

void PictureView::StretchToWindow() { ChangeView(ViewMode::Stretch, zoomStep_, ViewportCentre()); }

void PictureView::FitToWindow() { ChangeView(ViewMode::Fit, zoomStep_, ViewportCentre()); }

void PictureView::ActualSize() { ChangeView(ViewMode::Zoom, 0, ViewportCentre()); }

void PictureView::ZoomIn() { ChangeView(ViewMode::Zoom, ZoomStepAfter(1), ViewportCentre()); }

void PictureView::ZoomOut() { ChangeView(ViewMode::Zoom, ZoomStepAfter(-1), ViewportCentre()); }

void PictureView::ZoomAbout(int steps, QPoint viewPos) {
  if (steps == 0) return;
  ChangeView(ViewMode::Zoom, ZoomStepAfter(steps), DevicePixelAt(viewPos));
}

int PictureView::ZoomStepAfter(int steps) const {
  // From a stretched or fitted view the first step goes to the nearest power of two.
  int step = mode_ == ViewMode::Zoom ? zoomStep_ + (steps > 0 ? 1 : -1)
                                     : NextZoomStep(placement_, PictureSize(), steps > 0);
  step += steps > 0 ? steps - 1 : steps + 1;
  return std::clamp(step, kMinZoomStep, kMaxZoomStep);
}

double PictureView::Zoom() const {
  const gfx::Size picture = PictureSize();
  if (picture.width <= 0 || picture.height <= 0) return 1.0;
  if (mode_ == ViewMode::Zoom) return std::ldexp(1.0, zoomStep_);
  return std::min(static_cast<double>(placement_.content.Width()) / picture.width,
                  static_cast<double>(placement_.content.Height()) / picture.height);
}

gfx::Point PictureView::DevicePixelAt(QPoint viewPos) const {
  const double ratio = devicePixelRatioF();
  return {static_cast<int>(std::floor(viewPos.x() * ratio)),
          static_cast<int>(std::floor(viewPos.y() * ratio))};
}

std::optional<gfx::Point> PictureView::PicturePointAt(QPoint viewPos) const {
  if (mode_ == ViewMode::Stretch) {
    return stretchMapping_ ? stretchMapping_(viewPos) : std::nullopt;
  }
  if (!HasPicture()) return std::nullopt;
  const gfx::Point device = DevicePixelAt(viewPos);
  if (device.x >= viewport_.width || device.y >= viewport_.height) return std::nullopt;
  return PicturePixelAt(placement_, PictureSize(), device);
}

void PictureView::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    if (notches != 0 && HasPicture()) ZoomAbout(notches, event->position().toPoint());
    event->accept();
    return;
  }
  if (mode_ == ViewMode::Stretch || notches == 0) {
    event->ignore();
    return;
  }
  const int step = static_cast<int>(std::lround(kWheelScroll * devicePixelRatioF())) * notches;
  // Shift turns the wheel sideways; a sideways wheel scrolls sideways by itself.
  const bool sideways = event->modifiers().testFlag(Qt::ShiftModifier) || delta.y() == 0;
  ScrollTo(sideways ? gfx::Point{scroll_.x - step, scroll_.y}
                    : gfx::Point{scroll_.x, scroll_.y - step});
  event->accept();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && mode_ != ViewMode::Stretch) {
    drag_ = std::pair{event->position().toPoint(), scroll_};
  }
  QWidget::mousePressEvent(event);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ && event->buttons().testFlag(Qt::MiddleButton)) {
    const QPoint moved = event->position().toPoint() - drag_->first;
    const double ratio = devicePixelRatioF();
    ScrollTo({drag_->second.x - static_cast<int>(std::lround(moved.x() * ratio)),
              drag_->second.y - static_cast<int>(std::lround(moved.y() * ratio))});
  }
  QWidget::mouseMoveEvent(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) drag_.reset();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace ui
