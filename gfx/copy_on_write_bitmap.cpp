// The tiled copy-on-write picture: the tile table, copying a tile on its first write, runs of
// pixels for row-wise code, and dropping the private tiles.
#include "gfx/copy_on_write_bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "gfx/error.h"

namespace gfx {
namespace {

// Ceiling division by the tile side, widened to 64 bits so that a side near INT_MAX plus side - 1
// cannot overflow: 100 pixels at shift 6 give (100 + 63) >> 6 = 2 tiles.
int TilesFor(int pixels, int shift) {
  return static_cast<int>((static_cast<long long>(pixels) + (1LL << shift) - 1) >> shift);
}

// One full tile's bytes: shift 6 gives 64 * 64 * 4 = 16384.
std::size_t TileBytes(int shift) { return (std::size_t{1} << (2 * shift)) * sizeof(Colour); }

// The box of a tile with nothing written yet: any written pixel replaces all four sides.
constexpr Rect kNothingWritten{INT_MAX, INT_MAX, INT_MIN, INT_MIN};

}  // namespace

CopyOnWriteBitmap::CopyOnWriteBitmap(const Bitmap& source, int tileShift)
    : CopyOnWriteBitmap(source, source.Dimensions(), tileShift) {}

CopyOnWriteBitmap::CopyOnWriteBitmap(const Bitmap& source, Size size, int tileShift)
    : source_(&source), size_(size), shift_(std::clamp(tileShift, 4, 12)) {
  if (size.width < 0 || size.height < 0) throw BitmapImageNotValid();
  // A zero side zeroes both, so Dimensions() reports {} and the tile table below gets no entries.
  if (Empty()) size_ = {};
  tileColumns_ = TilesFor(size_.width, shift_);
  tileRows_ = TilesFor(size_.height, shift_);
  // Both tables are sized up front, so a later write never grows them; a failed allocation
  // surfaces as OutOfMemory rather than bad_alloc.
  try {
    const std::size_t count =
        static_cast<std::size_t>(tileColumns_) * static_cast<std::size_t>(tileRows_);
    tiles_.resize(count);
    written_.resize(count);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory();
  }
}

CopyOnWriteBitmap::CopyOnWriteBitmap(const CopyOnWriteBitmap& other)
    : frozenSource_(other.frozenSource_),
      size_(other.size_),
      shift_(other.shift_),
      tileColumns_(other.tileColumns_),
      tileRows_(other.tileRows_),
      tiles_(other.tiles_.size()),
      written_(other.written_),
      privateTiles_(other.privateTiles_) {
  // Only the first copy snapshots a live source; copies of copies share that frozen bitmap through
  // the shared_ptr. spare_ is not in the list, so the copy starts with no kept tiles.
  if (frozenSource_ == nullptr && other.source_ != nullptr)
    frozenSource_ = std::make_shared<const Bitmap>(*other.source_);
  source_ = frozenSource_.get();
  const std::size_t pixels = std::size_t{1} << (2 * shift_);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    if (other.tiles_[i] == nullptr) continue;
    tiles_[i] = std::make_unique_for_overwrite<Colour[]>(pixels);
    std::copy_n(other.tiles_[i].get(), pixels, tiles_[i].get());
  }
}

CopyOnWriteBitmap& CopyOnWriteBitmap::operator=(const CopyOnWriteBitmap& other) {
  // The whole copy is built before the noexcept move-assignment, so a throw while copying leaves
  // *this unchanged.
  if (this != &other) *this = CopyOnWriteBitmap(other);
  return *this;
}

// Reuses kept memory before allocating. At the right and bottom edges only the part inside the
// picture is copied: at width 100 and shift 6, tile column 1 starts at 64 and copies min(64, 36) =
// 36 pixels per row.
void CopyOnWriteBitmap::MakePrivate(int tileX, int tileY) {
  const int side = 1 << shift_;
  std::unique_ptr<Colour[]> tile;
  if (!spare_.empty()) {
    tile = std::move(spare_.back());
    spare_.pop_back();
  } else {
    try {
      tile = std::make_unique_for_overwrite<Colour[]>(std::size_t{1} << (2 * shift_));
    } catch (const std::bad_alloc&) {
      throw OutOfMemory();
    }
  }
  const int left = tileX << shift_;
  const int top = tileY << shift_;
  const int columns = std::min(side, size_.width - left);
  const int rows = std::min(side, size_.height - top);
  for (int r = 0; r < rows; ++r) {
    std::memcpy(tile.get() + (static_cast<std::size_t>(r) << shift_), source_->Row(top + r) + left,
                static_cast<std::size_t>(columns) * sizeof(Colour));
  }
  const std::size_t index =
      static_cast<std::size_t>(tileY) * static_cast<std::size_t>(tileColumns_) +
      static_cast<std::size_t>(tileX);
  tiles_[index] = std::move(tile);
  // The inverted box makes WritableTile's min/max, applied right after, yield exactly the first
  // write's pixels.
  written_[index] = kNothingWritten;
  ++privateTiles_;
}

std::span<const Colour> CopyOnWriteBitmap::ReadRun(int x, int y, int count) const {
  const int side = 1 << shift_;
  // Summed in 64 bits so that x + count cannot overflow before being clipped to the width.
  const int end =
      static_cast<int>(std::min<long long>(static_cast<long long>(x) + count, size_.width));
  const std::size_t index = TileIndex(x, y);
  if (const Colour* tile = tiles_[index].get()) {
    const int n = std::min(end - x, side - (x & (side - 1)));
    return {tile + InTile(x, y), static_cast<std::size_t>(n)};
  }
  // Neighbouring shared tiles are contiguous in the source's row.
  int runEnd = ((x >> shift_) + 1) << shift_;
  // next stays within the tile row, because runEnd reaches end, which is at most the width, before
  // passing the last column. With shift 6, x 10, count 200, width 300 and shared neighbours,
  // runEnd goes 64, 128, 192, 256, giving a run of 200.
  for (std::size_t next = index + 1; runEnd < end && tiles_[next] == nullptr; ++next)
    runEnd += side;
  return {source_->Row(y) + x, static_cast<std::size_t>(std::min(runEnd, end) - x)};
}

std::span<Colour> CopyOnWriteBitmap::WriteRun(int x, int y, int count) {
  const int side = 1 << shift_;
  // The write is limited by count, the tile's right edge and the picture's width, and only those
  // pixels are added to the tile's written box.
  const int n = std::min({count, side - (x & (side - 1)), size_.width - x});
  return {WritableTile(x, y, x + n) + InTile(x, y), static_cast<std::size_t>(n)};
}

const Colour* CopyOnWriteBitmap::RowSpan(int y, int x0, int x1, Colour* scratch) const {
  std::span<const Colour> run = ReadRun(x0, y, x1 - x0);
  // The common case returns a pointer into a tile or the source without copying.
  if (static_cast<int>(run.size()) == x1 - x0) return run.data();
  for (int x = x0;;) {
    std::copy(run.begin(), run.end(), scratch + (x - x0));
    x += static_cast<int>(run.size());
    if (x >= x1) break;
    run = ReadRun(x, y, x1 - x);
  }
  return scratch;
}

bool CopyOnWriteBitmap::SharesSource(const Rect& r) const {
  const Rect inside = Intersect(r, Bounds());
  if (inside.Empty() || privateTiles_ == 0) return true;
  // (bottom - 1) >> shift_ is the last tile row the rectangle touches; the columns are found the
  // same way.
  for (int ty = inside.top >> shift_; ty <= (inside.bottom - 1) >> shift_; ++ty) {
    for (int tx = inside.left >> shift_; tx <= (inside.right - 1) >> shift_; ++tx) {
      if (tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tileColumns_) +
                 static_cast<std::size_t>(tx)] != nullptr) {
        return false;
      }
    }
  }
  return true;
}

std::vector<Rect> CopyOnWriteBitmap::ShowSource() {
  std::vector<Rect> dropped;
  if (privateTiles_ == 0) return dropped;
  // Reserved before the first tile goes, so that no tile is dropped without being reported.
  try {
    // After both reserves, the push_backs in the loop cannot allocate, so no tile is moved to
    // spare_ without its box being reported.
    dropped.reserve(privateTiles_);
    spare_.reserve(spare_.size() + privateTiles_);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory();
  }
  for (std::size_t index = 0; index < tiles_.size(); ++index) {
    if (tiles_[index] == nullptr) continue;
    spare_.push_back(std::move(tiles_[index]));
    // A tile made private by a write that was then cut short holds only source pixels.
    if (!written_[index].Empty()) dropped.push_back(written_[index]);
  }
  privateTiles_ = 0;
  return dropped;
}

std::size_t CopyOnWriteBitmap::OwnBytes() const {
  // Counts the capacity of every vector as well as the private and kept tiles at full tile size.
  return (tiles_.capacity() + spare_.capacity()) * sizeof(tiles_[0]) +
         written_.capacity() * sizeof(written_[0]) +
         (privateTiles_ + spare_.size()) * TileBytes(shift_);
}

Bitmap CopyOnWriteBitmap::ToBitmap() const {
  // Uninitialised is enough, because the runs below cover every pixel of every row.
  Bitmap b = Bitmap::Uninitialised(size_.width, size_.height);
  for (int y = 0; y < size_.height; ++y) {
    for (int x = 0; x < size_.width;) {
      const std::span<const Colour> run = ReadRun(x, y, size_.width - x);
      std::copy(run.begin(), run.end(), b.Row(y) + x);
      x += static_cast<int>(run.size());
    }
  }
  return b;
}

bool operator==(const CopyOnWriteBitmap& a, const CopyOnWriteBitmap& b) {
  if (a.Dimensions() != b.Dimensions()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width();) {
      const std::span<const Colour> ra = a.ReadRun(x, y, a.Width() - x);
      // b's run is asked for no more than a's, and may be shorter; the loop advances by b's
      // length, so both runs stay in step.
      const std::span<const Colour> rb = b.ReadRun(x, y, static_cast<int>(ra.size()));
      if (!std::equal(rb.begin(), rb.end(), ra.begin())) return false;
      x += static_cast<int>(rb.size());
    }
  }
  return true;
}

std::size_t CopyOnWriteOverheadEstimate(Size size, int tileShift) {
  tileShift = std::clamp(tileShift, 4, 12);
  if (size.width <= 0 || size.height <= 0) return 0;
  const std::size_t columns = static_cast<std::size_t>(TilesFor(size.width, tileShift));
  const std::size_t rows = static_cast<std::size_t>(TilesFor(size.height, tileShift));
  const std::size_t table = columns * rows * (sizeof(std::unique_ptr<Colour[]>) + sizeof(Rect));
  // A line across the width crosses about two tile rows in every tile column.
  constexpr std::size_t kLinesAcross = 3;
  // Capped at the tile count for short pictures. At 1000 x 800 and shift 6 there are 16 x 13 = 208
  // tiles, so drawn = min(208, 3 * 2 * 16) = 96, which is 1572864 bytes plus the table.
  const std::size_t drawn = std::min(columns * rows, kLinesAcross * 2 * columns);
  return table + drawn * TileBytes(tileShift);
}

}  // namespace gfx
