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

SampledThumbnail::SampledThumbnail(const TiffLayout& layout, gfx::Size size)
    : stored_(size.width, size.height, gfx::clWhite),
      width_(layout.width),
      height_(layout.height),
      orientation_(layout.orientation) {
  for (int i = 0; i < size.height; ++i) {
    rows_.push_back(static_cast<std::uint32_t>((2 * std::uint64_t(i) + 1) * height_ /
                                               (2 * std::uint64_t(size.height))));
  }
}

bool SampledThumbnail::Wants(std::uint32_t y) const {
  return std::binary_search(rows_.begin(), rows_.end(), y);
}

void SampledThumbnail::Put(std::uint32_t y, std::uint32_t x, const gfx::Colour* pixels,
                           std::uint32_t n) {
  const std::uint64_t cells = static_cast<std::uint64_t>(stored_.Width());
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

gfx::Size FitInside(gfx::Size picture, gfx::Size maxSize) {
  if (maxSize.width <= 0 || maxSize.height <= 0 || picture.width <= 0 || picture.height <= 0) {
    return {};
  }
  if (picture.width <= maxSize.width && picture.height <= maxSize.height) return picture;
  const std::int64_t pw = picture.width, ph = picture.height;
  const std::int64_t mw = maxSize.width, mh = maxSize.height;
  if (pw * mh >= ph * mw) {
    return {maxSize.width, static_cast<int>(std::max<std::int64_t>(1, (ph * mw + pw / 2) / pw))};
  }
  return {static_cast<int>(std::max<std::int64_t>(1, (pw * mh + ph / 2) / ph)), maxSize.height};
}

}  // namespace loader::tiff
