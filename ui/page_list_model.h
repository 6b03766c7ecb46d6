// The pages of a multi-page picture file or document as a list model: one row per page with its
// number and pixel size, and its thumbnail made only once a view shows the row.
//
// Asking for a row's picture (the decoration) does not make the thumbnail there and then, which
// would stall painting: it queues the row and shows a blank placeholder of the thumbnail's size.
// One queued thumbnail is made per turn of the event loop, so the dialog stays responsive while
// they come in, and a row no longer on screen when its turn comes (the user scrolled past) is
// dropped from the queue. Each thumbnail is made at most once. A row's size is asked for only
// when a view shows the row, and kept until the sizes change; a document rendered at a chosen
// resolution computes its sizes for the rows on screen only.
#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"

namespace ui {

class PageListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using Thumbnail = std::function<gfx::Bitmap(int, gfx::Size)>;
  // The pixel size of 0-based page i.
  using PageSize = std::function<gfx::Size(int)>;

  // `size` and `thumbnail` must stay callable for the model's life; a thumbnail may be empty.
  PageListModel(int pageCount, PageSize size, Thumbnail thumbnail, QSize thumbnailSize,
                QObject* parent);
  PageListModel(const std::vector<loader::PageInfo>& pages, Thumbnail thumbnail,
                QSize thumbnailSize, QObject* parent);

  // Whether a row is still on screen when its thumbnail's turn comes; all rows are by default.
  void SetRowShown(std::function<bool(int)> shown) { rowShown_ = std::move(shown); }
  // The pages' sizes come from `size` from now on (for instance at a new resolution); the rows
  // ask for them again. The thumbnails stay, since the pages themselves did not change.
  void SetPageSize(PageSize size);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  enum class State { kNone, kQueued, kMade };
  void MakeNext();

  int pageCount_;
  PageSize size_;
  Thumbnail thumbnail_;
  QSize thumbnailSize_;
  std::function<bool(int)> rowShown_;
  QPixmap placeholder_;
  // Filled lazily from data(), which Qt declares const.
  mutable std::vector<std::optional<QString>> texts_;
  mutable std::vector<State> states_;
  mutable std::vector<QPixmap> made_;
  mutable std::deque<int> queue_;
  mutable QTimer timer_;
};

}  // namespace ui
