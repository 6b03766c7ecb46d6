// Rows, texts and lazily made thumbnails of the page list.
#include "ui/page_list_model.h"

#include <QImage>
#include <QString>

#include "ui/control_colours.h"

namespace ui {
namespace {

QPixmap ToPixmap(const gfx::Bitmap& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const gfx::Colour* row = picture.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x) out[x] = ToQRgb(row[x]);
  }
  return QPixmap::fromImage(image);
}

}  // namespace

PageListModel::PageListModel(std::vector<loader::PageInfo> pages, Thumbnail thumbnail,
                             QSize thumbnailSize, QObject* parent)
    : QAbstractListModel(parent),
      thumbnail_(std::move(thumbnail)),
      thumbnailSize_(thumbnailSize),
      rowShown_([](int) { return true; }),
      placeholder_(thumbnailSize) {
  placeholder_.fill(Qt::transparent);
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &PageListModel::MakeNext);
  SetPages(std::move(pages));
}

void PageListModel::SetPages(std::vector<loader::PageInfo> pages) {
  beginResetModel();
  pages_ = std::move(pages);
  states_.assign(pages_.size(), State::kNone);
  made_.assign(pages_.size(), QPixmap());
  queue_.clear();
  endResetModel();
}

int PageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(pages_.size());
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return QStringLiteral("Page %1\n%2 \u00D7 %3 pixels")
          .arg(index.row() + 1)
          .arg(pages_[row].width)
          .arg(pages_[row].height);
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
    if (!picture.Empty()) made_[at] = ToPixmap(picture);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
    break;
  }
  if (!queue_.empty()) timer_.start();
}

}  // namespace ui
