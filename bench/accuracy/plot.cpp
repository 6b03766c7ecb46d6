// Drawing the accuracy plot of one scan.
#include "bench/accuracy/plot.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace accuracy {
namespace {

constexpr int kLeft = 64;  // room for the error axis labels
constexpr int kRight = 16;
constexpr int kTitleHeight = 48;
constexpr int kGap = 28;
constexpr int kErrorHeight = 200;
constexpr int kMaxPanelWidth = 1000;
// The detail square is 40 * 8 = 320 output pixels on a side.
constexpr int kDetailPixels = 40;  // side of the magnified detail, in page pixels
constexpr int kDetailZoom = 8;
const QColor kTruthColour(0, 90, 255);
const QColor kScanColour(0, 150, 0);

// The page reduced by averaging blocks of pixels.
QImage ReducedPage(const gfx::Bitmap& picture, int width, int height) {
  const int w = picture.Width();
  const int h = picture.Height();
  QImage out(width, height, QImage::Format_RGB32);
  // Maps each page column to its output column by integer scaling: a 3000-pixel page reduced to
  // 1000 sends columns 0, 1 and 2 to output column 0.
  std::vector<int> columnOf(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x)
    columnOf[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * width / w);
  std::vector<long long> r(static_cast<std::size_t>(width)), g(r.size()), b(r.size()), n(r.size());
  int y = 0;
  for (int oy = 0; oy < height; ++oy) {
    std::fill(r.begin(), r.end(), 0);
    std::fill(g.begin(), g.end(), 0);
    std::fill(b.begin(), b.end(), 0);
    std::fill(n.begin(), n.end(), 0);
    // y carries over from one output row to the next, so each page row is summed exactly once,
    // into the output row its scaled index falls in.
    for (; y < h && static_cast<long long>(y) * height / h == oy; ++y) {
      const gfx::Colour* row = picture.Row(y);
      for (int x = 0; x < w; ++x) {
        const auto ox = static_cast<std::size_t>(columnOf[static_cast<std::size_t>(x)]);
        r[ox] += gfx::RedOf(row[x]);
        g[ox] += gfx::GreenOf(row[x]);
        b[ox] += gfx::BlueOf(row[x]);
        ++n[ox];
      }
    }
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(oy));
    for (std::size_t ox = 0; ox < r.size(); ++ox) {
      // An output cell that no page pixel reached would otherwise divide by zero.
      const long long count = std::max(1LL, n[ox]);
      const int red = static_cast<int>(r[ox] / count);
      const int green = static_cast<int>(g[ox] / count);
      const int blue = static_cast<int>(b[ox] / count);
      // A light ghost of the page that keeps the overlays readable: paper (anything only a
      // little darker than white) becomes white, the rest keeps a third of its contrast in
      // steps of 16 levels, which leaves no scanner noise for the PNG to store.
      if (765 - (red + green + blue) < 150) {
        line[ox] = qRgb(255, 255, 255);
        continue;
      }
      const auto ghost = [](int channel) {
        // Keeps a third of the darkness and rounds to a multiple of 16: channel 0 gives (255 - 85
        // + 8) / 16 * 16 = 176, channel 200 gives 240.
        return std::min(255, (255 - (255 - channel) / 3 + 8) / 16 * 16);
      };
      line[ox] = qRgb(ghost(red), ghost(green), ghost(blue));
    }
  }
  return out;
}

// The smallest of 1, 2, 5 times a power of ten that is at least `value`.
double NiceCeiling(double value) {
  // Starting at 0.1 makes 0.1 the smallest result; 0.37 gives 0.5 and 3.2 gives 5.
  double step = 0.1;
  for (;;) {
    for (const double m : {1.0, 2.0, 5.0})
      if (m * step >= value) return m * step;
    step *= 10.0;
  }
}

QString Number(double v) { return QString::number(v, 'g', 4); }

// The page reduced, the true curve through the sample columns and the scanned samples.
void DrawPagePanel(QPainter& p, const PlotInput& input, const QRect& panel, double scale) {
  p.drawImage(panel.topLeft(), ReducedPage(input.picture, panel.width(), panel.height()));
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(panel.adjusted(0, 0, -1, -1));

  // The half-pixel offset places marks at pixel centres before scaling to the panel.
  const auto px = [&](double column) { return panel.left() + (column + 0.5) * scale; };
  const auto py = [&](double row) { return panel.top() + (row + 0.5) * scale; };
  p.setPen(Qt::NoPen);
  p.setBrush(kScanColour);
  for (const SampleError& s : input.accuracy.samples)
    if (s.found) p.drawEllipse(QPointF(px(s.column), py(s.scannedRow)), 1.6, 1.6);
  QPainterPath truth;
  // The true path joins every sample in order, whether or not the scan found a line pixel there.
  for (const SampleError& s : input.accuracy.samples) {
    if (truth.elementCount() == 0)
      truth.moveTo(px(s.column), py(s.trueRow));
    else
      truth.lineTo(px(s.column), py(s.trueRow));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kTruthColour, 1.0));
  p.drawPath(truth);
}

// The pixels around (column, row) of the page, magnified, with the true centre line of every
// column and the scanned samples among them.
void DrawDetail(QPainter& p, const PlotInput& input, QPoint topLeft, int column, double row) {
  const int left = column - kDetailPixels / 2;
  // The window is centred on the rounded row; the pixels for which Pixel returns kInvalidColour
  // are drawn white.
  const int top = static_cast<int>(std::lround(row)) - kDetailPixels / 2;
  for (int y = 0; y < kDetailPixels; ++y) {
    for (int x = 0; x < kDetailPixels; ++x) {
      const gfx::Colour c = input.picture.Pixel(left + x, top + y);
      const QColor colour = c == gfx::kInvalidColour
                                ? QColor(Qt::white)
                                : QColor(gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c));
      p.fillRect(topLeft.x() + x * kDetailZoom, topLeft.y() + y * kDetailZoom, kDetailZoom,
                 kDetailZoom, colour);
    }
  }
  const auto px = [&](double c) { return topLeft.x() + (c - left + 0.5) * kDetailZoom; };
  const auto py = [&](double r) { return topLeft.y() + (r - top + 0.5) * kDetailZoom; };
  p.save();
  // The clip keeps the true curve and the sample dots inside the magnified square.
  p.setClipRect(QRect(topLeft, QSize(kDetailPixels * kDetailZoom, kDetailPixels * kDetailZoom)));
  QPainterPath truth;
  for (int x = left; x < left + kDetailPixels; ++x) {
    // Columns off the page or without a true row are skipped, and the path joins the remaining
    // ones.
    if (x < 0 || x >= static_cast<int>(input.centreRow.size())) continue;
    const double r = input.centreRow[static_cast<std::size_t>(x)];
    if (std::isnan(r)) continue;
    if (truth.elementCount() == 0)
      truth.moveTo(px(x), py(r));
    else
      truth.lineTo(px(x), py(r));
  }
  p.setPen(QPen(kTruthColour, 2.0));
  p.drawPath(truth);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(kScanColour);
  for (const SampleError& s : input.accuracy.samples)
    if (s.found && s.column >= left && s.column < left + kDetailPixels)
      p.drawEllipse(QPointF(px(s.column), py(s.scannedRow)), 5.0, 5.0);
  p.restore();
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(topLeft, QSize(kDetailPixels * kDetailZoom, kDetailPixels * kDetailZoom))
                 .adjusted(0, 0, -1, -1));
  p.setPen(Qt::black);
  p.drawText(QRect(topLeft.x(), topLeft.y() + kDetailPixels * kDetailZoom + 4,
                   kDetailPixels * kDetailZoom, 40),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QString("Detail: %1 x %1 pixels around column %2, row %3, magnified %4 times")
                 .arg(kDetailPixels)
                 .arg(column)
                 .arg(static_cast<int>(std::lround(row)))
                 .arg(kDetailZoom));
}

// Scanned row minus true row for every found sample, so positive means below the curve; the
// range grows to the largest error, and columns with no line pixel get an orange tick.
void DrawErrorPanel(QPainter& p, const Accuracy& a, const QRect& panel, double scale) {
  double largest = 0.0;
  for (const SampleError& s : a.samples)
    if (s.found) largest = std::max(largest, std::abs(s.scannedRow - s.trueRow));
  // The 0.1 floor keeps the range nonzero; a largest error of 2.3 gives a range of 5, with ticks
  // at -5, -2.5, 0, 2.5 and 5.
  const double range = NiceCeiling(std::max(largest, 0.1));
  const double middle = panel.top() + panel.height() / 2.0;
  const auto ex = [&](double column) { return panel.left() + (column + 0.5) * scale; };
  // Positive errors go above the middle line, and an error of plus or minus range reaches the
  // panel's edge.
  const auto ey = [&](double error) { return middle - error / range * (panel.height() / 2.0); };

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.drawRect(panel.adjusted(0, 0, -1, 0));
  for (const double tick : {-range, -range / 2, 0.0, range / 2, range}) {
    p.setPen(QPen(QColor(215, 215, 215), 1));
    p.drawLine(QPointF(panel.left(), ey(tick)), QPointF(panel.right(), ey(tick)));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, ey(tick) - 8, panel.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
               Number(tick));
  }
  p.setPen(QPen(kScanColour, 1.2));
  QPainterPath errors;
  bool open = false;
  for (const SampleError& s : a.samples) {
    // A missing sample breaks the line, so the next found sample starts a new piece instead of
    // being joined across the gap.
    if (!s.found) {
      open = false;
      continue;
    }
    const QPointF point(ex(s.column), ey(std::clamp(s.scannedRow - s.trueRow, -range, range)));
    if (open)
      errors.lineTo(point);
    else
      errors.moveTo(point);
    open = true;
  }
  p.drawPath(errors);
  p.setPen(QPen(QColor(255, 140, 0), 1));
  for (const SampleError& s : a.samples)
    if (!s.found)
      p.drawLine(QPointF(ex(s.column), panel.top()), QPointF(ex(s.column), panel.top() + 8));
  p.setPen(Qt::black);
  p.drawText(QRect(panel.left(), panel.bottom() + 4, panel.width(), 28),
             Qt::AlignLeft | Qt::AlignTop,
             "Error per sample column in pixels (scanned row minus true row); orange ticks: "
             "no line pixel found");
}

}  // namespace

void WritePlot(const PlotInput& input, const std::string& path) {
  const gfx::Bitmap& page = input.picture;
  // Pages up to 1000 pixels wide are drawn at full size; a 4000-pixel page gets scale 0.25.
  const double scale = std::min(1.0, static_cast<double>(kMaxPanelWidth) / page.Width());
  const QRect pagePanel(kLeft, kTitleHeight, static_cast<int>(std::lround(page.Width() * scale)),
                        static_cast<int>(std::lround(page.Height() * scale)));
  const QRect errorPanel(kLeft, pagePanel.bottom() + 1 + kGap, pagePanel.width(), kErrorHeight);
  // The error panel goes below the page panel and the detail beside it, at the page panel's top,
  // each kGap away.
  const QPoint detailTopLeft(pagePanel.right() + 1 + kGap, pagePanel.top());
  // The width reaches past the detail square by kRight, and the height leaves 36 pixels under the
  // error panel for its caption.
  QImage image(detailTopLeft.x() + kDetailPixels * kDetailZoom + kRight,
               errorPanel.bottom() + 1 + 36, QImage::Format_RGB32);
  image.fill(Qt::white);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(13);
  p.setFont(font);
  const Accuracy& a = input.accuracy;
  p.setPen(Qt::black);
  p.drawText(QRect(kLeft, 4, image.width() - kLeft, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromStdString(input.title));
  p.drawText(QRect(kLeft, 24, image.width() - kLeft, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QString("%1 x %2 px; mean error %3 px, max %4 px, %5 % of columns with no line "
                     "pixel. Blue: true curve; green: scanned samples.")
                 .arg(page.Width())
                 .arg(page.Height())
                 .arg(Number(a.meanError))
                 .arg(Number(a.maxError))
                 .arg(Number(100.0 * a.zeroShare)));

  DrawPagePanel(p, input, pagePanel, scale);
  // detailColumn must index centreRow; the orange marker and the detail window are both centred on
  // this row.
  const double detailRow = input.centreRow[static_cast<std::size_t>(input.detailColumn)];
  // Where the detail comes from, on the reduced page.
  p.setPen(QPen(QColor(255, 140, 0), 1.5));
  p.setBrush(Qt::NoBrush);
  // The marker is at least 6 pixels wide so that it stays visible at small scales; at scale 0.25
  // it is 10.
  const double side = std::max(6.0, kDetailPixels * scale);
  p.drawRect(QRectF(pagePanel.left() + input.detailColumn * scale - side / 2,
                    pagePanel.top() + detailRow * scale - side / 2, side, side));
  DrawDetail(p, input, detailTopLeft, input.detailColumn, detailRow);
  DrawErrorPanel(p, a, errorPanel, scale);
  // The painter is ended before saving so that every drawing step has reached the image.
  p.end();

  if (!image.save(QString::fromStdString(path), "PNG"))
    throw std::runtime_error("cannot write " + path);
}

}  // namespace accuracy
