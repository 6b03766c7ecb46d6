// A picture that starts as a copy of a source bitmap and shares the source's pixels until it is
// drawn on: it is cut into square tiles, and a tile gets pixels of its own (a copy of the
// source's) only when something is first drawn into it. A display copy that differs from its
// picture only by a few lines thus costs the tiles those lines cross, not a second picture.
//
// The source must outlive the copy, and the copy reads the source's pixels as they are now:
// whoever changes the source's pixels, or gives it other ones (a load), must call ShowSource()
// right after, before the copy is read again. Otherwise the shared tiles would show the new
// source while the private tiles still hold the old one under their drawing. Reads are safe from
// several threads at once; writes are not.
//
// Pixel reads and writes work as Bitmap's do (kInvalidColour outside, writes outside ignored).
// Rows are not contiguous: code that walks rows asks for runs, each inside one tile.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"

namespace gfx {

class CopyOnWriteBitmap {
 public:
  // 64 x 64 tiles: chosen by measurement (see docs/design/display-copy.md); the build may set
  // another side to compare.
#ifdef KELVARA_TILE_SHIFT
  static constexpr int kDefaultTileShift = KELVARA_TILE_SHIFT;
#else
  static constexpr int kDefaultTileShift = 6;
#endif

  // The empty picture, over no source.
  CopyOnWriteBitmap() = default;
  // A copy of `source` as it is, sharing every pixel. Tiles are 2^tileShift pixels square
  // (tileShift 4 to 12). Throws GraphicsError("Out of memory") when the tile table cannot be had.
  explicit CopyOnWriteBitmap(const Bitmap& source, int tileShift = kDefaultTileShift);
  // The same over `source` once it has `size`: lets a load prepare everything that can fail
  // before the source receives its new pixels. Not to be read before the source has that size.
  CopyOnWriteBitmap(const Bitmap& source, Size size, int tileShift = kDefaultTileShift);

  // A copy is a picture of its own, the pixels as they are now: it keeps a frozen copy of the
  // source (shared by its own copies) and copies of the private tiles, so it stays valid and
  // unchanged whatever happens to the original's source. For snapshots, not for the display.
  CopyOnWriteBitmap(const CopyOnWriteBitmap& other);
  CopyOnWriteBitmap& operator=(const CopyOnWriteBitmap& other);
  CopyOnWriteBitmap(CopyOnWriteBitmap&& other) noexcept = default;
  CopyOnWriteBitmap& operator=(CopyOnWriteBitmap&& other) noexcept = default;
  ~CopyOnWriteBitmap() = default;

  const Bitmap* Source() const { return source_; }
  int Width() const { return size_.width; }
  int Height() const { return size_.height; }
  Size Dimensions() const { return size_; }
  Rect Bounds() const { return {0, 0, size_.width, size_.height}; }
  bool Empty() const { return size_.width == 0 || size_.height == 0; }
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height);
  }
  bool Contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < size_.width && y < size_.height;
  }

  Colour Pixel(int x, int y) const {
    if (!Contains(x, y)) return kInvalidColour;
    const Colour* tile = tiles_[TileIndex(x, y)].get();
    return tile != nullptr ? tile[InTile(x, y)] : source_->Row(y)[x];
  }
  void SetPixel(int x, int y, Colour c) {
    if (Contains(x, y)) WritablePixel(x, y) = c;
  }
  // Pixel (x, y), which must lie inside, ready to be written (its tile made private first).
  Colour& WritablePixel(int x, int y) { return WritableTile(x, y, x + 1)[InTile(x, y)]; }

  // The pixels (x, y) ... (x + n - 1, y) for the largest n <= count (and inside the picture)
  // that are contiguous in memory: inside one private tile, or across neighbouring shared tiles,
  // where the run points into the source. (x, y) must lie inside and count be at least 1.
  std::span<const Colour> ReadRun(int x, int y, int count) const;
  // The same for writing, inside one tile, which is made private first.
  std::span<Colour> WriteRun(int x, int y, int count);
  // Pixels [x0, x1) of row y, all inside, as one pointer when they are contiguous somewhere (all
  // in shared tiles, or all in one tile); otherwise copied into `scratch` (at least x1 - x0
  // long), which is then returned.
  const Colour* RowSpan(int y, int x0, int x1, Colour* scratch) const;

  // Makes the copy equal to its source again by dropping every private tile, and returns, per
  // dropped tile, the bounding box of the pixels written in it: only those pixels can have
  // changed. The dropped tiles' memory is kept for the next tiles
  // drawn on (a redraw is mostly followed by the same lines again), and given back when the
  // copy goes; memory given back to the system would cost a page fault per page when taken
  // again. Throws GraphicsError("Out of memory") before dropping any
  // tile when the list cannot be had.
  std::vector<Rect> ShowSource();

  // Whether every pixel of `r` inside the picture lies in a shared tile, so that the copy shows
  // the source's own pixels there (true for a rectangle outside the picture).
  bool SharesSource(const Rect& r) const;

  // How many tiles hold pixels of their own, and the bytes the copy holds beyond its source
  // (tile table, private tiles and the kept memory of dropped ones).
  std::size_t PrivateTileCount() const { return privateTiles_; }
  std::size_t OwnBytes() const;
  int TileSide() const { return 1 << shift_; }

  // A plain bitmap with the same pixels.
  Bitmap ToBitmap() const;

  // Same size and the same pixels (whichever tiles are private).
  friend bool operator==(const CopyOnWriteBitmap& a, const CopyOnWriteBitmap& b);

 private:
  std::size_t TileIndex(int x, int y) const {
    return static_cast<std::size_t>(y >> shift_) * static_cast<std::size_t>(tileColumns_) +
           static_cast<std::size_t>(x >> shift_);
  }
  std::size_t InTile(int x, int y) const {
    const int mask = (1 << shift_) - 1;
    return (static_cast<std::size_t>(y & mask) << shift_) + static_cast<std::size_t>(x & mask);
  }
  // The tile holding (x, y), made private (a copy of the source's pixels) when it was shared,
  // with pixels x ... xEnd - 1 of row y recorded as about to be written.
  Colour* WritableTile(int x, int y, int xEnd) {
    const std::size_t index = TileIndex(x, y);
    std::unique_ptr<Colour[]>& tile = tiles_[index];
    if (tile == nullptr) MakePrivate(x >> shift_, y >> shift_);
    Rect& box = written_[index];
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, xEnd),
           std::max(box.bottom, y + 1)};
    return tile.get();
  }
  void MakePrivate(int tileX, int tileY);

  const Bitmap* source_ = nullptr;
  // The source of a copy: a frozen copy of the original's source; null over a source held
  // elsewhere.
  std::shared_ptr<const Bitmap> frozenSource_;
  Size size_;
  int shift_ = kDefaultTileShift;
  int tileColumns_ = 0;
  int tileRows_ = 0;
  // Row-major, one per tile; null while the tile shares the source's pixels. A private tile
  // always has TileSide() x TileSide() pixels, even at the right and bottom edges.
  std::vector<std::unique_ptr<Colour[]>> tiles_;
  // Per private tile, the bounding box of the pixels written in it (picture coordinates).
  std::vector<Rect> written_;
  std::size_t privateTiles_ = 0;
  // Memory of dropped tiles, to be reused before any new tile is allocated.
  std::vector<std::unique_ptr<Colour[]>> spare_;
};

// The bytes a copy of a `size` picture needs beyond its source when it is made, before anything
// is drawn on it, plus room for the tiles that a few lines across the whole width (two borders
// and a curve) make private. For a memory check before a load.
std::size_t CopyOnWriteOverheadEstimate(Size size,
                                        int tileShift = CopyOnWriteBitmap::kDefaultTileShift);

}  // namespace gfx
