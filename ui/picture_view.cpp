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
#include <QRegion>
#include <QResizeEvent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <span>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "gfx/rect_cover.h"
#include "gfx/stretch.h"
#include "ui/control_colours.h"

namespace ui {

namespace {

// The logical rectangle that covers device pixels `r` at `ratio` device pixels per logical one.
QRect LogicalCover(const gfx::Rect& r, double ratio) {
  const int left = static_cast<int>(std::floor(r.left / ratio));
  const int top = static_cast<int>(std::floor(r.top / ratio));
  const int right = static_cast<int>(std::ceil(r.right / ratio));
  const int bottom = static_cast<int>(std::ceil(r.bottom / ratio));
  return QRect(left, top, right - left, bottom - top);
}

// Below this many source pixels read (about a millisecond of work), a second thread costs more
// than it saves.
constexpr double kParallelSourcePixels = 1e6;

// StretchCopy of the view pixels in `regions`, which must not overlap. When they read a large
// part of a huge picture together (a load, a redraw after lines across the whole picture), they
// are computed side by side on several threads: a region larger than a thread's share is cut
// into bands of rows, and the threads take the pieces in turn. The pieces write disjoint pixels
// and all are finished before this returns.
template <class Picture>
void StretchOntoView(gfx::Bitmap& view, const Picture& picture,
                     std::span<const gfx::Rect> regions) {
  const gfx::Rect whole = view.Bounds();
  const gfx::Rect source = picture.Bounds();
  const double sourcePerViewPixel =
      static_cast<double>(picture.PixelCount()) / static_cast<double>(view.PixelCount());
  const auto sourceRead = [&](const gfx::Rect& r) {
    return static_cast<double>(r.Width()) * r.Height() * sourcePerViewPixel;
  };
  double total = 0;
  for (const gfx::Rect& r : regions) total += sourceRead(r);
  if (total < kParallelSourcePixels) {
    for (const gfx::Rect& r : regions) gfx::StretchCopy(view, whole, picture, source, r);
    return;
  }
  // Asking the system costs a file read, so it is asked once.
  static const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = std::min(processors, 4);
  std::vector<gfx::Rect> pieces;
  for (const gfx::Rect& r : regions) {
    const int bands = sourceRead(r) * workers > total ? std::min(workers, r.Height()) : 1;
    for (int b = 0; b < bands; ++b) {
      pieces.push_back(
          {r.left, r.top + r.Height() * b / bands, r.right, r.top + r.Height() * (b + 1) / bands});
    }
  }
  std::atomic<std::size_t> next{0};
  // A failure in a worker (out of memory) is carried back and raised here, after all ended.
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(workers));
  const auto work = [&](int w) {
    try {
      for (std::size_t i = next++; i < pieces.size(); i = next++)
        gfx::StretchCopy(view, whole, picture, source, pieces[i]);
    } catch (...) {
      failures[static_cast<std::size_t>(w)] = std::current_exception();
    }
  };
  {
    // Worker 0 is this thread.
    std::vector<std::jthread> helpers;
    for (int w = 1; w < workers; ++w) helpers.emplace_back(work, w);
    work(0);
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
  sizeAtSetPicture_ = {width(), height()};
  RecomputeAll();
  update();
}

void PictureView::SetPicture(const gfx::CopyOnWriteBitmap* picture) {
  picture_ = picture;
  sizeAtSetPicture_ = {width(), height()};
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
  // Changes often overlap in the view (a redraw's tiles and the curve drawn over them, strips of
  // one line): every view pixel is recomputed once.
  std::vector<gfx::Rect> dests;
  dests.reserve(changed.size());
  for (const gfx::Rect& r : changed) dests.push_back(gfx::DestPixelsCovering(view, source, r));
  const std::vector<gfx::Rect> cover = gfx::DisjointCover(dests, view);
  StretchFromPicture(cover);
  QRegion repaint;
  for (const gfx::Rect& dest : cover) {
    ConvertToViewImage(dest);
    repaint += LogicalCover(dest, viewImage_.devicePixelRatio());
  }
  if (!repaint.isEmpty()) update(repaint);
}

void PictureView::paintEvent(QPaintEvent* event) {
  // Moved to a screen of another scale: the view image is made anew at its device pixels.
  if (!viewImage_.isNull() && viewImage_.devicePixelRatio() != devicePixelRatioF()) {
    RecomputeAll();
  }
  QPainter painter(this);
  const QRect exposed = event->rect();
  if (viewImage_.isNull()) {
    painter.fillRect(exposed, palette().window());
    return;
  }
  // The image holds device pixels: the exposed part is drawn from its device pixels, 1:1.
  const double r = viewImage_.devicePixelRatio();
  painter.drawImage(
      QRectF(exposed), viewImage_,
      QRectF(exposed.x() * r, exposed.y() * r, exposed.width() * r, exposed.height() * r));
  PaintMarks(painter);
}

void PictureView::SetMarks(std::vector<Mark> marks) {
  if (marks == marks_) return;
  marks_ = std::move(marks);
  update();
}

void PictureView::PaintMarks(QPainter& painter) const {
  if (marks_.empty() || shownSize_.width <= 0 || shownSize_.height <= 0) return;
  constexpr double arm = 5;
  const double sx = static_cast<double>(width()) / shownSize_.width;
  const double sy = static_cast<double>(height()) / shownSize_.height;
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const Mark& mark : marks_) {
    const QPointF c((mark.pixel.x + 0.5) * sx, (mark.pixel.y + 0.5) * sy);
    const QLineF lines[] = {{c.x() - arm, c.y(), c.x() + arm, c.y()},
                            {c.x(), c.y() - arm, c.x(), c.y() + arm}};
    // A light halo under a red cross keeps it visible on dark ink and on light paper alike.
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLines(lines, 2);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawLines(lines, 2);
    painter.drawText(c + QPointF(arm + 2, -arm), mark.name);
  }
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A view shown for the first time receives the size it already had; nothing to redo then.
  if (HasPicture() && stretched_.Dimensions() == DeviceSize() &&
      viewImage_.devicePixelRatio() == devicePixelRatioF()) {
    return;
  }
  RecomputeAll();
}

gfx::Size PictureView::DeviceSize() const {
  const double ratio = devicePixelRatioF();
  return {std::max(static_cast<int>(std::lround(width() * ratio)), 0),
          std::max(static_cast<int>(std::lround(height() * ratio)), 0)};
}

bool PictureView::HasPicture() const {
  return std::visit([](const auto* p) { return p != nullptr && !p->Empty(); }, picture_);
}

gfx::Size PictureView::PictureSize() const {
  return std::visit([](const auto* p) { return p != nullptr ? p->Dimensions() : gfx::Size{}; },
                    picture_);
}

void PictureView::StretchFromPicture(std::span<const gfx::Rect> regions) {
  std::visit([&](const auto* p) { StretchOntoView(stretched_, *p, regions); }, picture_);
}

void PictureView::RecomputeAll() {
  const gfx::Size device = DeviceSize();
  const int w = device.width;
  const int h = device.height;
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
  viewImage_.setDevicePixelRatio(devicePixelRatioF());
  shownSize_ = PictureSize();
  const gfx::Rect view = stretched_.Bounds();
  StretchFromPicture(std::span(&view, 1));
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
