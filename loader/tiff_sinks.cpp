// The upright picture and the sampled thumbnail.
#include "loader/tiff_sinks.h"

#include <algorithm>

#include "loader/orientation.h"

namespace loader::tiff {

UprightPicture::UprightPicture(gfx::Bitmap& picture, const TiffLayout& layout)
    : picture_(picture),
      width_(layout.width),
      height_(layout.height),
      orientation_(layout.orientation) {}

gfx::Colour* UprightPicture::Place(std::uint32_t y, std::uint32_t x, std::uint32_t) {
  if (orientation_ == 1) return picture_.Row(static_cast<int>(y)) + x;
  if (orientation_ == 4) return picture_.Row(static_cast<int>(height_ - 1 - y)) + x;
  return nullptr;
}

void UprightPicture::Put(std::uint32_t y, std::uint32_t x, const gfx::Colour* pixels,
                         std::uint32_t n) {
  const int sy = static_cast<int>(y);
  const int flippedY = static_cast<int>(height_ - 1 - y);
  switch (orientation_) {
    case 2:  // mirrored left to right
    case 3:  // turned half round
      std::reverse_copy(pixels, pixels + n,
                        picture_.Row(orientation_ == 2 ? sy : flippedY) + (width_ - x - n));
      return;
    case 1:
    case 4:
      std::copy_n(pixels, n, Place(y, x, n));
      return;
    default: {  // 5 to 8: stored rows become picture columns
      const gfx::Size stored{static_cast<int>(width_), static_cast<int>(height_)};
      for (std::uint32_t i = 0; i < n; ++i) {
        const gfx::Point at = OrientedPoint(orientation_, stored, {static_cast<int>(x + i), sy});
        picture_.Row(at.y)[at.x] = pixels[i];
      }
      return;
    }
  }
}

SampledThumbnail::SampledThumbnail(const TiffLayout& layout, gfx::Size size, bool everyRow)
    : stored_(size.width, size.height, gfx::clWhite),
      width_(layout.width),
      height_(layout.height),
      orientation_(layout.orientation),
      everyRow_(everyRow) {
  if (everyRow_) return;
  // libtiff decodes a strip of chunky rows from its top down to the row wanted, so a row where
  // a strip starts costs one row where the cell's centre could cost most of a strip.
  const std::uint64_t run = layout.tiled || layout.separatePlanes ? 1 : layout.rowsPerStrip;
  const std::uint64_t h = static_cast<std::uint64_t>(size.height);
  for (std::uint64_t i = 0; i < h; ++i) {
    const std::uint64_t centre = (2 * i + 1) * height_ / (2 * h);
    std::uint64_t row = centre;
    if (run > 1) {
      const std::uint64_t top = i * height_ / h, bottom = (i + 1) * height_ / h;
      const std::uint64_t firstStart = (top + run - 1) / run * run;
      if (firstStart >= bottom) {
        row = top;  // inside one strip: its earliest row in the cell
      } else {
        // The strip start in the cell nearest its centre: the last one at or before the centre,
        // or the next one.
        const std::uint64_t below = centre / run * run;
        const std::uint64_t above = below + run;
        if (below < firstStart) {
          row = firstStart;
        } else {
          row = above < bottom && above - centre < centre - below ? above : below;
        }
      }
    }
    rows_.push_back(static_cast<std::uint32_t>(row));
  }
}

bool SampledThumbnail::Wants(std::uint32_t y) const {
  return everyRow_ || std::binary_search(rows_.begin(), rows_.end(), y);
}

void SampledThumbnail::Put(std::uint32_t y, std::uint32_t x, const gfx::Colour* pixels,
                           std::uint32_t n) {
  const std::uint64_t cells = static_cast<std::uint64_t>(stored_.Width());
  if (everyRow_) {
    // The cell row whose span [floor(i H / h), floor((i + 1) H / h)) holds y, as AndReduction
    // maps rows.
    const auto h = static_cast<std::uint64_t>(stored_.Height());
    gfx::Colour* row = stored_.Row(static_cast<int>(((y + 1) * h - 1) / height_));
    for (std::uint32_t i = 0; i < n; ++i) row[(x + i) * cells / width_] &= pixels[i];
    return;
  }
  // Several thumbnail rows may sample the same stored row when the thumbnail is the picture's
  // own height.
  for (auto it = std::lower_bound(rows_.begin(), rows_.end(), y); it != rows_.end() && *it == y;
       ++it) {
    gfx::Colour* row = stored_.Row(static_cast<int>(it - rows_.begin()));
    for (std::uint32_t i = 0; i < n; ++i) row[(x + i) * cells / width_] &= pixels[i];
  }
}

gfx::Bitmap SampledThumbnail::Upright() const {
  if (orientation_ == 1) return stored_;
  const gfx::Size size = stored_.Dimensions();
  const gfx::Size upright = OrientedSize(orientation_, size);
  gfx::Bitmap turned(upright.width, upright.height, gfx::clWhite);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const gfx::Point at = OrientedPoint(orientation_, size, {x, y});
      turned.SetPixel(at.x, at.y, stored_.Pixel(x, y));
    }
  }
  return turned;
}

}  // namespace loader::tiff
