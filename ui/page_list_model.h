// The pages of a multi-page picture file or document as a list model: one row per page with its
// number and pixel size, and its thumbnail made only once a view shows the row.
//
// Asking for a row's picture (the decoration) does not make the thumbnail there and then, which
// would stall painting: it queues the row and shows a blank placeholder of the thumbnail's size.
// The queued thumbnails are made one at a time on a thread of their own (ThumbnailThread), so the
// dialog answers at once however long a page takes; a thumbnail not made within its bound (2 s)
// stays blank, and a row no longer on screen when its turn comes (the user scrolled past) is
// dropped from the queue. Each thumbnail is made at most once, at the device pixel ratio of the
// view that shows it, so that it is sharp on a scaled screen. A row's size is asked for only when
// a view shows the row, and kept until the sizes change; a document rendered at a chosen
// resolution computes its sizes for the rows on screen only.
#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "ui/thumbnail_thread.h"

namespace ui {

class PageListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using Thumbnail = ThumbnailThread::Source;
  // The pixel size of 0-based page i.
  using PageSize = std::function<gfx::Size(int)>;

  // `size` must stay callable for the model's life, and `thumbnail` until StopThumbnails() or the
  // model's end; a thumbnail may be empty. thumbnailSize is in logical pixels.
  PageListModel(int pageCount, PageSize size, Thumbnail thumbnail, QSize thumbnailSize,
                QObject* parent);
  PageListModel(const std::vector<loader::PageInfo>& pages, Thumbnail thumbnail,
                QSize thumbnailSize, QObject* parent);
  // Stops the thumbnail being made and waits for its source to return.
  ~PageListModel() override;

  // Whether a row is still on screen when its thumbnail's turn comes; all rows are by default.
  void SetRowShown(std::function<bool(int)> shown) { rowShown_ = std::move(shown); }
  // The device pixel ratio thumbnails are made at from now on; 1 by default.
  void SetPixelRatio(std::function<double()> ratio) { pixelRatio_ = std::move(ratio); }
  // How long a thumbnail may take before it is given up; loader::kThumbnailBound by default.
  void SetThumbnailBound(std::chrono::milliseconds bound) { bound_ = bound; }
  std::chrono::milliseconds ThumbnailBound() const { return bound_; }
  // The pages' sizes come from `size` from now on (for instance at a new resolution); the rows
  // ask for them again. The thumbnails stay, since the pages themselves did not change.
  void SetPageSize(PageSize size);
  // Stops the thumbnail being made (its source is told to stop, and has returned when this
  // returns) and makes no more; the rows not made stay blank. The dialog does so as it closes.
  void StopThumbnails();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  enum class State { kNone, kQueued, kMaking, kMade };
  void MakeNext();
  // The thumbnail of page `row` has come from thread number `generation`.
  void Made(std::uint64_t generation, int row, const gfx::Bitmap& picture);

  int pageCount_;
  PageSize size_;
  Thumbnail thumbnail_;
  QSize thumbnailSize_;
  std::function<bool(int)> rowShown_;
  std::function<double()> pixelRatio_;
  std::chrono::milliseconds bound_ = loader::kThumbnailBound;
  QPixmap placeholder_;
  // Filled lazily from data(), which Qt declares const.
  mutable std::vector<std::optional<QString>> texts_;
  mutable std::vector<State> states_;
  mutable std::vector<QPixmap> made_;
  mutable std::deque<int> queue_;
  mutable QTimer timer_;
  // The row whose thumbnail is being made and the ratio it is made at. Each thread started has a
  // number of its own, so that a thumbnail still on its way from a stopped one is dropped.
  std::optional<int> making_;
  double makingRatio_ = 1;
  std::uint64_t generation_ = 0;
  bool stopped_ = false;
  std::unique_ptr<ThumbnailThread> thread_;  // started with the first thumbnail
};

}  // namespace ui
