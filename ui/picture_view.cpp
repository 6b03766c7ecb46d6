// The picture view: a viewport-sized reduction or enlargement of the visible part of a bitmap,
// kept up to date rectangle by rectangle.
//
// Two viewport-sized buffers are kept and nothing picture-sized: `stretched_` is the gfx bitmap
// the graphics layer stretches into (0x00BBGGRR), and `viewImage_` is the same pixels converted
// to Qt's opaque RGB32, which the widget paints 1:1. A change of the picture recomputes only the
// view pixels whose source pixels include changed ones, and a scroll moves the pixels already
// computed and recomputes only those that come into view, always with exactly the mapping of a
// whole recompute (the placement's rectangles), so the view never drifts from what a fresh
// stretch would show. The modes, zoom and scrolling are in picture_view_navigation.cpp.
#include "ui/picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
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
void StretchOntoView(gfx::Bitmap& view, const ViewPlacement& placement, const Picture& picture,
                     std::span<const gfx::Rect> regions) {
  const gfx::Rect& whole = placement.content;
  const gfx::Rect& source = placement.source;
  if (whole.Empty()) return;
  const double sourcePerViewPixel = static_cast<double>(source.Width()) * source.Height() /
                                    (static_cast<double>(whole.Width()) * whole.Height());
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

PictureView::PictureView(QWidget* parent)
    : QWidget(parent),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
  // paintEvent covers every pixel itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  horizontal_->hide();
  vertical_->hide();
  connect(horizontal_, &QScrollBar::valueChanged, this, [this](int x) {
    ScrollTo({x, scroll_.y});
  });
  connect(vertical_, &QScrollBar::valueChanged, this, [this](int y) { ScrollTo({scroll_.x, y}); });
}

void PictureView::SetPicture(const gfx::Bitmap* picture) {
  picture_ = picture;
  Lay();
  RecomputeAll();
  update();
}

void PictureView::SetPicture(const gfx::CopyOnWriteBitmap* picture) {
  picture_ = picture;
  Lay();
  RecomputeAll();
  update();
}

void PictureView::PictureChanged(std::span<const gfx::Rect> changed) {
  if (!HasPicture() || stretched_.Empty()) return;
  if (PictureSize() != shownSize_) {
    // The bitmap was replaced under us with another size: no old view pixel is worth keeping.
    Lay();
    RecomputeAll();
    update();
    return;
  }
  const gfx::Rect view = stretched_.Bounds();
  // Changes often overlap in the view (a redraw's tiles and the curve drawn over them, strips of
  // one line): every view pixel is recomputed once, and only those in the viewport.
  std::vector<gfx::Rect> dests;
  dests.reserve(changed.size());
  for (const gfx::Rect& r : changed) {
    dests.push_back(
        gfx::Intersect(gfx::DestPixelsCovering(placement_.content, placement_.source, r), view));
  }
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
    Lay();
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
  const QRect shown = exposed & QRect(QPoint(0, 0), viewImage_.deviceIndependentSize().toSize());
  painter.drawImage(QRectF(shown), ImageToPaint(),
                    QRectF(shown.x() * r, shown.y() * r, shown.width() * r, shown.height() * r));
  // The corner between two scroll bars.
  if (horizontal_->isVisible() && vertical_->isVisible()) {
    painter.fillRect(
        QRect(vertical_->x(), horizontal_->y(), vertical_->width(), horizontal_->height()),
        palette().window());
  }
  painter.setClipRect(QRectF(QPointF(0, 0), viewImage_.deviceIndependentSize()));
  PaintLines(painter);
  PaintPointerSquare(painter);
  PaintMarks(painter);
}

QRectF PictureView::ViewRectOf(const gfx::Rect& pixels) const {
  const gfx::Rect& c = placement_.content;
  const gfx::Rect& s = placement_.source;
  const double ratio = viewImage_.isNull() ? 1.0 : viewImage_.devicePixelRatio();
  const int left = ViewEdgeOf(pixels.left, s.left, s.Width(), c.left, c.Width());
  const int right = ViewEdgeOf(pixels.right, s.left, s.Width(), c.left, c.Width());
  const int top = ViewEdgeOf(pixels.top, s.top, s.Height(), c.top, c.Height());
  const int bottom = ViewEdgeOf(pixels.bottom, s.top, s.Height(), c.top, c.Height());
  return QRectF(left / ratio, top / ratio, (right - left) / ratio, (bottom - top) / ratio);
}

void PictureView::SetPointerSquare(const gfx::Rect& square) {
  if (square == pointerSquare_) return;
  pointerSquare_ = square;
  update();
}

void PictureView::PaintPointerSquare(QPainter& painter) const {
  if (pointerSquare_.Empty() || shownSize_.width <= 0 || shownSize_.height <= 0) return;
  // The outline runs just inside the square's outermost view pixels, dark dashes over a light
  // line so that it shows on ink and on paper alike.
  const QRectF box = ViewRectOf(pointerSquare_).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(box);
  QPen dashes(QColor(200, 0, 160), 1, Qt::DashLine);
  painter.setPen(dashes);
  painter.drawRect(box);
}

void PictureView::SetMarks(std::vector<Mark> marks) {
  if (marks == marks_) return;
  marks_ = std::move(marks);
  update();
}

void PictureView::PaintMarks(QPainter& painter) const {
  if (marks_.empty() || shownSize_.width <= 0 || shownSize_.height <= 0) return;
  constexpr double arm = 5;
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const Mark& mark : marks_) {
    const QPointF c =
        ViewRectOf({mark.pixel.x, mark.pixel.y, mark.pixel.x + 1, mark.pixel.y + 1}).center();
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

void PictureView::SetLines(std::vector<Line> lines) {
  if (lines == lines_) return;
  lines_ = std::move(lines);
  update();
}

void PictureView::PaintLines(QPainter& painter) const {
  if (lines_.empty() || shownSize_.width <= 0 || shownSize_.height <= 0) return;
  // Two picture pixels wide, half the scanned curve's pen.
  constexpr double kPicturePixels = 2;
  const double ratio = viewImage_.devicePixelRatio();
  const double width = std::max(1.0, kPicturePixels * Zoom()) / ratio;
  painter.setRenderHint(QPainter::Antialiasing, true);
  std::vector<QPointF> points;
  for (const Line& line : lines_) {
    painter.setPen(QPen(line.colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    points.clear();
    for (const gfx::Point& p : line.points)
      points.push_back(ViewRectOf({p.x, p.y, p.x + 1, p.y + 1}).center());
    // A line of one point is a dot.
    if (points.size() == 1) {
      painter.drawPoint(points.front());
    } else {
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
  }
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const ViewPlacement before = placement_;
  Lay();
  // A view shown for the first time receives the size it already had; nothing to redo then.
  if (HasPicture() && stretched_.Dimensions() == viewport_ && placement_ == before &&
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
  std::visit([&](const auto* p) { StretchOntoView(stretched_, placement_, *p, regions); },
             picture_);
  StretchTestedColours(regions);
}

void PictureView::StretchTestedColours(std::span<const gfx::Rect> regions) {
  if (!tint_.Shown() || stretched_.Empty() || ShowsTestedPicture()) return;
  const auto* copy = std::get<const gfx::CopyOnWriteBitmap*>(picture_);
  if (copy == nullptr || copy->Source() == nullptr) return;
  gfx::Bitmap& colours = tint_.TestedColours(stretched_.Dimensions());
  // Where the display copy still shares the picture's pixels, the view's reduction of it is the
  // picture's: those view pixels are copied from the view's own, which were just computed, and
  // only blocks that read a tile drawn on are reduced from the picture again. So a load, a
  // scroll or a zoom step with the tint on costs little more than without.
  constexpr int kBlock = 32;
  std::vector<gfx::Rect> drawnOn;
  for (const gfx::Rect& region : regions) {
    const gfx::Rect r = gfx::Intersect(region, colours.Bounds());
    for (int top = r.top; top < r.bottom; top += kBlock) {
      for (int left = r.left; left < r.right; left += kBlock) {
        const gfx::Rect block{left, top, std::min(left + kBlock, r.right),
                              std::min(top + kBlock, r.bottom)};
        const gfx::Rect read = gfx::SourcePixelsRead(placement_.content, placement_.source, block);
        if (!copy->SharesSource(read)) {
          drawnOn.push_back(block);
          continue;
        }
        for (int y = block.top; y < block.bottom; ++y) {
          std::memcpy(colours.Row(y) + block.left, stretched_.Row(y) + block.left,
                      static_cast<std::size_t>(block.Width()) * sizeof(gfx::Colour));
        }
      }
    }
  }
  StretchOntoView(colours, placement_, *copy->Source(), drawnOn);
}

void PictureView::RecomputeAll() {
  const int w = viewport_.width;
  const int h = viewport_.height;
  if (!HasPicture() || w == 0 || h == 0) {
    // Release the buffers: an empty view or no picture shows only the window's face colour.
    stretched_ = gfx::Bitmap();
    viewImage_ = QImage();
    tint_.Release();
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
  const gfx::Rect shown = gfx::Intersect(placement_.content, view);
  // Around the picture the view shows the window's face.
  if (shown != view) {
    const QColor face = palette().color(QPalette::Window);
    std::fill_n(stretched_.Data(), stretched_.PixelCount(),
                gfx::MakeColour(face.red(), face.green(), face.blue()));
  }
  StretchFromPicture(std::span(&shown, 1));
  ConvertToViewImage(view);
}

void PictureView::ConvertToViewImage(const gfx::Rect& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    const gfx::Colour* from = stretched_.Row(y) + r.left;
    QRgb* to = reinterpret_cast<QRgb*>(viewImage_.scanLine(y)) + r.left;
    for (int x = 0; x < r.Width(); ++x) to[x] = ToQRgb(from[x]);
  }
  ComposeTint(r);
}

void PictureView::ComposeTint(const gfx::Rect& r) {
  if (!tint_.Shown() || stretched_.Empty()) return;
  const gfx::Bitmap& tested =
      ShowsTestedPicture() ? stretched_ : tint_.TestedColours(stretched_.Dimensions());
  tint_.Compose(tested, stretched_, viewImage_,
                gfx::Intersect(placement_.content, stretched_.Bounds()), r);
}

bool PictureView::ShowsTestedPicture() const {
  return std::holds_alternative<const gfx::Bitmap*>(picture_);
}

void PictureView::ShowMatchingPixels(bool shown) {
  if (shown == tint_.Wanted()) return;
  tint_.SetWanted(shown);
  RefreshTint();
}

void PictureView::SetColourTest(const std::optional<scan::LineMatch>& test) {
  if (test == tint_.Test()) return;
  const bool wasShown = tint_.Shown();
  tint_.SetTest(test);
  if (wasShown && tint_.Shown()) {
    // The picture's colours at the view pixels stay what they were: only the test is new.
    ComposeTint(stretched_.Bounds());
    update();
    return;
  }
  RefreshTint();
}

void PictureView::RefreshTint() {
  if (!tint_.Shown() || stretched_.Empty()) {
    tint_.Release();
  } else {
    const gfx::Rect view = stretched_.Bounds();
    const gfx::Rect shown = gfx::Intersect(placement_.content, view);
    StretchTestedColours(std::span(&shown, 1));
    ComposeTint(view);
  }
  update();
}

const QImage& PictureView::ImageToPaint() const {
  return tint_.Shown() && !tint_.Image().isNull() ? tint_.Image() : viewImage_;
}

}  // namespace ui
