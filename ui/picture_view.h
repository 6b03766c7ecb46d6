// A widget that shows a picture (a gfx::Bitmap or a tiled gfx::CopyOnWriteBitmap) in one of
// three modes: stretched to its whole area (not proportionally, the mode it starts in), fitted
// with its proportions kept, or at a power-of-two zoom with scroll bars when it is larger.
//
// It holds a pointer to a bitmap owned elsewhere (the workspace), which must outlive the view or
// be replaced first. It keeps a view-sized image of the picture's visible part, computed at the
// screen's device pixels so that a scaled screen shows it sharp, and, when told which rectangles
// of the picture changed or when scrolled, recomputes only the view pixels they cover or that
// come into view, so repainting costs in proportion to the view and not to the picture. Reduction
// combines dropped pixels by AND, so thin dark lines and coloured overlays stay visible;
// enlargement repeats pixels. Marks (the axes' picked points) are drawn by the view over the
// picture as small named crosses, so they never enter the bitmap and survive whatever is drawn
// there; so are the outline of the pointer square, the lines of the kept curves and the tint of
// Show Matching Pixels (ui/matching_tint.h). Of the mouse it handles only what moves the view
// (the wheel, Ctrl+wheel zooming, dragging with the middle button); clicks reach the workspace
// through the main window's router, which asks the view for the picture pixel under the pointer.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/geometry.h"
#include "scan/column_sample.h"
#include "ui/matching_tint.h"
#include "ui/view_placement.h"

class QScrollBar;

namespace ui {

class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // Shows `picture` whole (null shows nothing but the window's face colour).
  void SetPicture(const gfx::Bitmap* picture);
  void SetPicture(const gfx::CopyOnWriteBitmap* picture);
  void SetPicture(std::nullptr_t) { SetPicture(static_cast<const gfx::Bitmap*>(nullptr)); }
  // Whether `picture` is the picture being shown.
  template <class Picture>
  bool Shows(const Picture* picture) const {
    const auto* held = std::get_if<const Picture*>(&picture_);
    return held != nullptr && *held == picture;
  }
  // These rectangles (picture coordinates) of the shown picture changed.
  void PictureChanged(std::span<const gfx::Rect> changed);
  // A cross on the centre of a picture pixel, with a name beside it.
  struct Mark {
    gfx::Point pixel;
    QString name;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  void SetMarks(std::vector<Mark> marks);
  const std::vector<Mark>& Marks() const { return marks_; }
  // A line through the centres of picture pixels, drawn over the picture in its colour (a kept
  // curve), half as wide as the scanned curve drawn into the picture, and never thinner than a
  // device pixel.
  struct Line {
    std::vector<gfx::Point> points;
    QColor colour;
    friend bool operator==(const Line&, const Line&) = default;
  };
  void SetLines(std::vector<Line> lines);
  const std::vector<Line>& Lines() const { return lines_; }
  // The outline of a square of picture pixels drawn over the picture (nothing when empty).
  void SetPointerSquare(const gfx::Rect& square);
  const gfx::Rect& PointerSquare() const { return pointerSquare_; }

  // How the picture is shown. Each keeps the picture pixel at the view's centre where it can.
  void StretchToWindow();
  void FitToWindow();
  void ActualSize();
  void ZoomIn();
  void ZoomOut();
  // Zooms by `steps` powers of two (negative: out) keeping the picture point under `viewPos`.
  void ZoomAbout(int steps, QPoint viewPos);
  ViewMode Mode() const { return mode_; }
  // View pixels per picture pixel (in Stretch to Window, the smaller of the two directions).
  double Zoom() const;
  // Scrolls to `scroll` device pixels from the picture's top-left corner (clamped).
  void ScrollTo(gfx::Point scroll);
  gfx::Point ScrollPosition() const { return scroll_; }
  // Where the picture lies in the viewport's device pixels now.
  const ViewPlacement& Placement() const { return placement_; }
  // The part of the view the picture is shown in (the view less its scroll bars), device pixels.
  gfx::Size ViewportSize() const { return viewport_; }

  // Clicks act on the picture pixel under the pointer in every mode but Stretch to Window,
  // where they keep the mapping of view points recorded at the load.
  bool ClicksTakePicturePixels() const { return mode_ != ViewMode::Stretch; }
  // The picture pixel a click at `viewPos` (widget coordinates) acts on; nothing in the margin.
  // In Stretch to Window it is the stretch mapping given by SetStretchMapping.
  std::optional<gfx::Point> PicturePointAt(QPoint viewPos) const;
  using StretchMapping = std::function<std::optional<gfx::Point>(QPoint viewPos)>;
  void SetStretchMapping(StretchMapping mapping) { stretchMapping_ = std::move(mapping); }

  // Show Matching Pixels: tints the view pixels whose picture colour passes `test` (see
  // ui/matching_tint.h); nothing is tinted without a test.
  void ShowMatchingPixels(bool shown);
  bool ShowsMatchingPixels() const { return tint_.Wanted(); }
  void SetColourTest(const std::optional<scan::LineMatch>& test);

  // The viewport-sized image of the picture, at the screen's device pixels, without the tint
  // (for tests).
  const QImage& ViewImage() const { return viewImage_; }

 signals:
  // The mode or the zoom changed.
  void ViewModeChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool HasPicture() const;
  gfx::Size PictureSize() const;
  // The widget's size in device pixels.
  gfx::Size DeviceSize() const;
  // Decides the scroll bars and the viewport for the mode, the zoom and the widget's size.
  void Lay();
  // Sets the mode and zoom step, keeping the picture point at `anchor` (viewport device pixels)
  // where it is, and recomputes the view.
  void ChangeView(ViewMode mode, int zoomStep, gfx::Point anchor);
  gfx::Point ViewportCentre() const;
  // The zoom step `steps` powers of two away from the view's present scale.
  int ZoomStepAfter(int steps) const;
  // StretchCopy of the view pixels in `regions` (not overlapping) from the picture.
  void StretchFromPicture(std::span<const gfx::Rect> regions);
  // The picture's colours at the view pixels in `regions` for the tint, when it is shown.
  void StretchTestedColours(std::span<const gfx::Rect> regions);
  // Whether the view shows a plain picture (no display copy over it), whose own pixels are then
  // the ones the colour test reads; a display copy's are those of its source, under the overlays.
  bool ShowsTestedPicture() const;
  // Recomputes view pixels `r` of the tinted image, when the tint is shown.
  void ComposeTint(const gfx::Rect& r);
  // Recomputes the tint over the whole view (or releases it when it is not shown).
  void RefreshTint();
  // The image paintEvent draws: the view's image, or its tinted copy.
  const QImage& ImageToPaint() const;
  // Recomputes every pixel of a viewport of the current size.
  void RecomputeAll();
  // Copies view pixels `r` of stretched_ into viewImage_ as opaque RGB32.
  void ConvertToViewImage(const gfx::Rect& r);
  // The logical rectangle of the widget that picture pixels `pixels` are shown in.
  QRectF ViewRectOf(const gfx::Rect& pixels) const;
  void PaintMarks(QPainter& painter) const;
  void PaintLines(QPainter& painter) const;
  void PaintPointerSquare(QPainter& painter) const;
  // The device pixel under widget position `viewPos`.
  gfx::Point DevicePixelAt(QPoint viewPos) const;

  std::variant<const gfx::Bitmap*, const gfx::CopyOnWriteBitmap*> picture_;
  // The picture's size when the view was last recomputed whole.
  gfx::Size shownSize_;
  // The view-sized stretch of the picture, in the graphics layer's colour layout.
  gfx::Bitmap stretched_;
  QImage viewImage_;
  std::vector<Mark> marks_;
  std::vector<Line> lines_;
  gfx::Rect pointerSquare_;
  ViewMode mode_ = ViewMode::Stretch;
  int zoomStep_ = 0;
  gfx::Point scroll_;
  gfx::Size viewport_;
  ViewPlacement placement_;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
  // While the middle button drags: where it was pressed and the scroll position then.
  std::optional<std::pair<QPoint, gfx::Point>> drag_;
  StretchMapping stretchMapping_;
  MatchingTint tint_;
};

}  // namespace ui
