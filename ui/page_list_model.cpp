// Rows, texts and lazily made thumbnails of the page list.
#include "ui/page_list_model.h"

#include <algorithm>
#include <utility>

#include "ui/control_colours.h"

namespace ui {

PageListModel::PageListModel(int pageCount, PageSize size, Thumbnail thumbnail, QSize thumbnailSize,
                             QObject* parent)
    : QAbstractListModel(parent),
      pageCount_(std::max(pageCount, 0)),
      size_(std::move(size)),
      thumbnail_(std::move(thumbnail)),
      thumbnailSize_(thumbnailSize),
      rowShown_([](int) { return true; }),
      placeholder_(thumbnailSize),
      texts_(static_cast<std::size_t>(pageCount_)),
      states_(static_cast<std::size_t>(pageCount_), State::kNone),
      made_(static_cast<std::size_t>(pageCount_)) {
  placeholder_.fill(Qt::transparent);
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &PageListModel::MakeNext);
}

PageListModel::PageListModel(const std::vector<loader::PageInfo>& pages, Thumbnail thumbnail,
                             QSize thumbnailSize, QObject* parent)
    : PageListModel(
          static_cast<int>(pages.size()),
          [pages](int page) {
            const loader::PageInfo& info = pages[static_cast<std::size_t>(page)];
            return gfx::Size{info.width, info.height};
          },
          std::move(thumbnail), thumbnailSize, parent) {}

void PageListModel::SetPageSize(PageSize size) {
  size_ = std::move(size);
  texts_.assign(texts_.size(), std::nullopt);
  if (pageCount_ > 0) emit dataChanged(index(0), index(pageCount_ - 1), {Qt::DisplayRole});
}

int PageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : pageCount_;
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
      if (!texts_[row]) {
        const gfx::Size size = size_(index.row());
        texts_[row] = QStringLiteral("Page %1\n%2 \u00D7 %3 pixels")
                          .arg(index.row() + 1)
                          .arg(size.width)
                          .arg(size.height);
      }
      return *texts_[row];
    case Qt::DecorationRole:
      if (states_[row] == State::kMade && !made_[row].isNull()) return made_[row];
      if (states_[row] == State::kNone) {
        states_[row] = State::kQueued;
        queue_.push_back(index.row());
        timer_.start();
      }
      return placeholder_;
    default:
      return {};
  }
}

void PageListModel::MakeNext() {
  while (!queue_.empty()) {
    const int row = queue_.front();
    queue_.pop_front();
    const auto at = static_cast<std::size_t>(row);
    if (!rowShown_(row)) {
      states_[at] = State::kNone;  // asked again when it comes back on screen
      continue;
    }
    const gfx::Bitmap picture = thumbnail_(row, {thumbnailSize_.width(), thumbnailSize_.height()});
    states_[at] = State::kMade;
    if (!picture.Empty()) made_[at] = QPixmap::fromImage(ToQImage(picture));
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
    break;
  }
  if (!queue_.empty()) timer_.start();
}

}  // namespace ui
