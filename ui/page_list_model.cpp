// Rows, texts and thumbnails of the page list; the thumbnails come from their own thread.
#include "ui/page_list_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/control_colours.h"

namespace ui {

// A negative count is treated as 0, and every per-row vector gets one slot per page. Until the
// dialog sets them, every row counts as shown and the pixel ratio is 1.
PageListModel::PageListModel(int pageCount, PageSize size, Thumbnail thumbnail, QSize thumbnailSize,
                             QObject* parent)
    : QAbstractListModel(parent),
      pageCount_(std::max(pageCount, 0)),
      size_(std::move(size)),
      thumbnail_(std::move(thumbnail)),
      thumbnailSize_(thumbnailSize),
      rowShown_([](int) { return true; }),
      pixelRatio_([] { return 1.0; }),
      placeholder_(thumbnailSize),
      texts_(static_cast<std::size_t>(pageCount_)),
      states_(static_cast<std::size_t>(pageCount_), State::kNone),
      made_(static_cast<std::size_t>(pageCount_)) {
  // Rows show this transparent square of thumbnail size until their thumbnail arrives, so rows
  // keep their height.
  placeholder_.fill(Qt::transparent);
  // Each data() call restarts this zero-delay single-shot timer, so many requests during one paint
  // lead to one MakeNext() once the event loop runs.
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

// The thread goes first: it posts to this object, and its source may use what the caller holds.
PageListModel::~PageListModel() { thread_.reset(); }

void PageListModel::SetPageSize(PageSize size) {
  size_ = std::move(size);
  // Texts are rebuilt lazily from the new sizes; the thumbnails already made stay.
  texts_.assign(texts_.size(), std::nullopt);
  if (pageCount_ > 0) emit dataChanged(index(0), index(pageCount_ - 1), {Qt::DisplayRole});
}

void PageListModel::StopThumbnails() {
  // stopped_ keeps data() from queuing rows and MakeNext() from starting a thread. Clearing
  // making_ makes Made() drop a result that is already posted.
  stopped_ = true;
  thread_.reset();
  making_.reset();
  queue_.clear();
  timer_.stop();
}

int PageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : pageCount_;
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
      // data() is const, so the text is cached in a mutable slot the first time it is asked for.
      if (!texts_[row]) {
        const gfx::Size size = size_(index.row());
        // For example, row 2 of 800 by 600 reads "Page 3" over "800 × 600 pixels".
        texts_[row] = QStringLiteral("Page %1\n%2 \u00D7 %3 pixels")
                          .arg(index.row() + 1)
                          .arg(size.width)
                          .arg(size.height);
      }
      return *texts_[row];
    case Qt::DecorationRole:
      // An empty result leaves made_ null while the state is kMade, so that row keeps the
      // placeholder and is never asked for again.
      if (states_[row] == State::kMade && !made_[row].isNull()) return made_[row];
      // Only a row never asked for is queued; queued, making and made rows are not queued twice.
      if (states_[row] == State::kNone && !stopped_) {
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
  // While one thumbnail is being made, MakeNext() does nothing; Made() calls it again.
  if (making_ || stopped_) return;  // one at a time: Made() starts the next
  while (!queue_.empty()) {
    const int row = queue_.front();
    queue_.pop_front();
    const auto at = static_cast<std::size_t>(row);
    if (!rowShown_(row)) {
      states_[at] = State::kNone;  // asked again when it comes back on screen
      continue;
    }
    if (!thread_) {
      // The callback runs on the thumbnail thread and posts Made() to this object's thread. The
      // generation lets Made() drop posts from an earlier thread.
      const std::uint64_t generation = ++generation_;
      thread_ = std::make_unique<ThumbnailThread>(
          thumbnail_, [this, generation](int page, gfx::Bitmap picture) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, page, picture = std::move(picture)] {
                  Made(generation, page, picture);
                },
                Qt::QueuedConnection);
          });
    }
    states_[at] = State::kMaking;
    making_ = row;
    // The ratio is kept so that Made() tags the pixmap with the ratio it was made at. For example,
    // a side of 96 at ratio 1.5 asks for 144 pixels.
    makingRatio_ = pixelRatio_();
    const auto device = [this](int side) {
      return std::max(1, static_cast<int>(std::lround(side * makingRatio_)));
    };
    thread_->Make(row, {device(thumbnailSize_.width()), device(thumbnailSize_.height())}, bound_);
    // One row per call; the rest stay queued.
    return;
  }
}

void PageListModel::Made(std::uint64_t generation, int row, const gfx::Bitmap& picture) {
  // A result whose generation or row does not match what is being made now is dropped.
  if (generation != generation_ || making_ != row) return;  // from a thread since stopped
  making_.reset();
  const auto at = static_cast<std::size_t>(row);
  states_[at] = State::kMade;
  if (!picture.Empty()) {
    QPixmap pixmap = QPixmap::fromImage(ToQImage(picture));
    pixmap.setDevicePixelRatio(makingRatio_);
    made_[at] = std::move(pixmap);
  }
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {Qt::DecorationRole});
  // Goes on with the next queued row.
  MakeNext();
}

}  // namespace ui
