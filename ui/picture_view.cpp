// The picture view: a view-sized reduction or enlargement of a bitmap, kept up to date rectangle
// by rectangle.
//
// Two view-sized buffers are kept and nothing picture-sized: `stretched_` is the gfx bitmap the
// graphics layer stretches into (0x00BBGGRR), and `viewImage_` is the same pixels converted to
// Qt's opaque RGB32, which the widget paints 1:1. A change of the picture recomputes only the
// view pixels whose source pixels include changed ones, with exactly the mapping of a whole
// recompute, so the view never drifts from what a fresh stretch would show.
#include "ui/picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <exception>
#include <thread>
#include <variant>
#include <vector>

#include "gfx/stretch.h"
#include "ui/control_colours.h"

namespace ui {

namespace {

QRect ToQRect(const gfx::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Below this many source pixels read, a second thread costs more than it saves.
constexpr double kParallelSourcePixels = 8e6;

// StretchCopy of the view pixels in `region`. A region that reads a large part of a huge picture
// (a load, New Map, a scan's redraw) is split into bands of rows computed side by side; the
// bands write disjoint rows and all are finished before this returns.
template <class Picture>
void StretchRegion(gfx::Bitmap& view, const Picture& picture, const gfx::Rect& region) {
  const gfx::Rect whole = view.Bounds();
  const gfx::Rect source = picture.Bounds();
  const double sourcePerViewPixel =
      static_cast<double>(picture.PixelCount()) / static_cast<double>(view.PixelCount());
  const double sourceRead =
      static_cast<double>(region.Width()) * region.Height() * sourcePerViewPixel;
  if (sourceRead < kParallelSourcePixels || region.Height() < 2) {
    gfx::StretchCopy(view, whole, picture, source, region);
    return;
  }
  // Asking the system costs a file read, so it is asked once.
  static const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int bands = std::min({processors, 4, region.Height()});
  // A failure in a band (out of memory) is carried back and raised here, after every band ended.
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(bands));
  const auto stretchBand = [&](int b) {
    const gfx::Rect band{region.left, region.top + region.Height() * b / bands, region.right,
                         region.top + region.Height() * (b + 1) / bands};
    try {
      gfx::StretchCopy(view, whole, picture, source, band);
    } catch (...) {
      failures[static_cast<std::size_t>(b)] = std::current_exception();
    }
  };
  {
    // Band 0 is computed on this thread while the helpers compute the others.
    std::vector<std::jthread> helpers;
    for (int b = 1; b < bands; ++b) helpers.emplace_back(stretchBand, b);
    stretchBand(0);
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  // paintEvent covers every pixel itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::SetPicture(const gfx::Bitmap* picture) {
  picture_ = picture;
  RecomputeAll();
  update();
}

void PictureView::SetPicture(const gfx::CopyOnWriteBitmap* picture) {
  picture_ = picture;
  RecomputeAll();
  update();
}

void PictureView::PictureChanged(std::span<const gfx::Rect> changed) {
  if (!HasPicture() || stretched_.Empty()) return;
  if (PictureSize() != shownSize_) {
    // The bitmap was replaced under us with another size: no old view pixel is worth keeping.
    RecomputeAll();
    update();
    return;
  }
  const gfx::Rect view = stretched_.Bounds();
  const gfx::Rect source{0, 0, shownSize_.width, shownSize_.height};
  for (const gfx::Rect& r : changed) {
    const gfx::Rect dest = gfx::Intersect(gfx::DestPixelsCovering(view, source, r), view);
    if (dest.Empty()) continue;
    StretchFromPicture(dest);
    ConvertToViewImage(dest);
    update(ToQRect(dest));
  }
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect();
  if (viewImage_.isNull()) {
    painter.fillRect(exposed, palette().window());
    return;
  }
  painter.drawImage(exposed.topLeft(), viewImage_, exposed);
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A view shown for the first time receives the size it already had; nothing to redo then.
  if (HasPicture() && stretched_.Dimensions() == gfx::Size{width(), height()}) return;
  RecomputeAll();
}

bool PictureView::HasPicture() const {
  return std::visit([](const auto* p) { return p != nullptr && !p->Empty(); }, picture_);
}

gfx::Size PictureView::PictureSize() const {
  return std::visit([](const auto* p) { return p != nullptr ? p->Dimensions() : gfx::Size{}; },
                    picture_);
}

void PictureView::StretchFromPicture(const gfx::Rect& region) {
  std::visit([&](const auto* p) { StretchRegion(stretched_, *p, region); }, picture_);
}

void PictureView::RecomputeAll() {
  const int w = std::max(width(), 0);
  const int h = std::max(height(), 0);
  if (!HasPicture() || w == 0 || h == 0) {
    // Release the buffers: an empty view or no picture shows only the window's face colour.
    stretched_ = gfx::Bitmap();
    viewImage_ = QImage();
    shownSize_ = {};
    return;
  }
  if (stretched_.Dimensions() != gfx::Size{w, h}) {
    stretched_ = gfx::Bitmap::Uninitialised(w, h);
    viewImage_ = QImage(w, h, QImage::Format_RGB32);
  }
  shownSize_ = PictureSize();
  const gfx::Rect view = stretched_.Bounds();
  StretchFromPicture(view);
  ConvertToViewImage(view);
}

void PictureView::ConvertToViewImage(const gfx::Rect& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    const gfx::Colour* from = stretched_.Row(y) + r.left;
    QRgb* to = reinterpret_cast<QRgb*>(viewImage_.scanLine(y)) + r.left;
    for (int x = 0; x < r.Width(); ++x) to[x] = ToQRgb(from[x]);
  }
}

}  // namespace ui
