// A widget that shows a picture (a gfx::Bitmap or a tiled gfx::CopyOnWriteBitmap) stretched to
// its whole area (not proportionally).
//
// It holds a pointer to a bitmap owned elsewhere (the workspace), which must outlive the view or
// be replaced first. It keeps a view-sized image of the picture, computed at the screen's device
// pixels so that a scaled screen shows it sharp, and, when told which rectangles
// of the picture changed, recomputes only the view pixels they cover, so repainting costs in
// proportion to the view and not to the picture. Reduction combines dropped pixels by AND, so
// thin dark lines and coloured overlays stay visible; enlargement repeats pixels. Marks (the
// axes' picked points) are drawn by the view over the picture as small named crosses, so they
// never enter the bitmap and survive whatever is drawn there. It handles no mouse or key events
// itself.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/geometry.h"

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
  // The view-sized image being shown, at the screen's device pixels (for tests).
  const QImage& ViewImage() const { return viewImage_; }

  // How a click on the view reaches the picture (picture_view_clicks.cpp). The picture pixel a
  // click at `viewPos` acts on: while stretched, the click mapping of the view size the last
  // picture was shown at (beyond the picture where the view has grown since); nothing while no
  // picture is shown.
  std::optional<gfx::Point> PicturePointAt(QPoint viewPos) const;
  // Whether clicks act on the picture pixel under the pointer; false while the picture is
  // stretched, where they go through the stretched mapping.
  bool ClicksTakePicturePixels() const;
  // View pixels per picture pixel; 1.0 while stretched.
  double Zoom() const;
  // Window tests of the clicks that act on the pixel under the pointer: from now on the view
  // answers as if it showed the picture from its top-left corner at `zoom`.
  void SetPixelClicksForTests(double zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool HasPicture() const;
  gfx::Size PictureSize() const;
  // The widget's size in device pixels, at which the view image is computed.
  gfx::Size DeviceSize() const;
  // StretchCopy of the view pixels in `regions` (not overlapping) from the picture.
  void StretchFromPicture(std::span<const gfx::Rect> regions);
  // Restretches the whole picture onto a view of the widget's current size.
  void RecomputeAll();
  // Copies view pixels `r` of stretched_ into viewImage_ as opaque RGB32.
  void ConvertToViewImage(const gfx::Rect& r);
  void PaintMarks(QPainter& painter) const;

  std::variant<const gfx::Bitmap*, const gfx::CopyOnWriteBitmap*> picture_;
  // The picture's size when the view was last recomputed whole.
  gfx::Size shownSize_;
  // The view-sized stretch of the picture, in the graphics layer's colour layout.
  gfx::Bitmap stretched_;
  QImage viewImage_;
  std::vector<Mark> marks_;
  // The view's size when the picture was last set: the size a load records for its clicks.
  gfx::Size sizeAtSetPicture_;
  std::optional<double> pixelClicksZoomForTests_;
};

}  // namespace ui
