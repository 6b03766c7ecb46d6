// The pages of a multi-page picture file as a list model: one row per page with its number and
// pixel size, and its thumbnail made only once a view shows the row.
//
// Asking for a row's picture (the decoration) does not make the thumbnail there and then, which
// would stall painting: it queues the row and shows a blank placeholder of the thumbnail's size.
// One queued thumbnail is made per turn of the event loop, so the dialog stays responsive while
// they come in, and a row no longer on screen when its turn comes (the user scrolled past) is
// dropped from the queue. Each thumbnail is made at most once.
#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <QSize>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"

namespace ui {

class PageListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using Thumbnail = std::function<gfx::Bitmap(int, gfx::Size)>;

  // `thumbnail` must stay callable for the model's life; it may return an empty bitmap.
  PageListModel(std::vector<loader::PageInfo> pages, Thumbnail thumbnail, QSize thumbnailSize,
                QObject* parent);

  // Whether a row is still on screen when its thumbnail's turn comes; all rows are by default.
  void SetRowShown(std::function<bool(int)> shown) { rowShown_ = std::move(shown); }
  // Replaces the pages (for instance sizes at a new resolution) and forgets every thumbnail.
  void SetPages(std::vector<loader::PageInfo> pages);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  enum class State { kNone, kQueued, kMade };
  void MakeNext();

  std::vector<loader::PageInfo> pages_;
  Thumbnail thumbnail_;
  QSize thumbnailSize_;
  std::function<bool(int)> rowShown_;
  QPixmap placeholder_;
  // Filled lazily from data(), which Qt declares const.
  mutable std::vector<State> states_;
  mutable std::vector<QPixmap> made_;
  mutable std::deque<int> queue_;
  mutable QTimer timer_;
};

}  // namespace ui
