// Where decoded TIFF rows land: the picture itself, turned upright by the Orientation tag, or
// a thumbnail that samples them.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/tiff_layout.h"
#include "loader/tiff_rows.h"

namespace loader::tiff {

// Writes every stored pixel to its upright place in `picture` (of layout.Upright() size):
// orientations 1 and 4 convert straight into the picture's rows, 2 and 3 mirror a row, and 5
// to 8 transpose, writing stored rows as picture columns.
class UprightPicture final : public RowSink {
 public:
  UprightPicture(gfx::Bitmap& picture, const TiffLayout& layout);
  bool Wants(std::uint32_t) const override { return true; }
  gfx::Colour* Place(std::uint32_t y, std::uint32_t x, std::uint32_t n) override;
  void Put(std::uint32_t y, std::uint32_t x, const gfx::Colour* pixels, std::uint32_t n) override;

 private:
  gfx::Bitmap& picture_;
  std::uint32_t width_, height_;  // as stored
  int orientation_;
};

// A thumbnail of the stored picture, each thumbnail pixel the bitwise AND of picture pixels of
// its cell (as the picture view does), so thin dark lines stay visible. With everyRow, every
// stored row is read and a cell covers all its pixels; otherwise thumbnail row i reads only one
// stored row of its cell, so lines across a row stay visible but a line along a row shows only
// when it lies on a read row. That row is the one nearest the cell's centre, (2i + 1) H / 2h,
// except in chunky strips of several rows, where it is the strip start nearest the centre (or
// the cell's first row when no strip starts in it), which libtiff decodes without the rows
// above it.
class SampledThumbnail final : public RowSink {
 public:
  // `size` is the thumbnail's size as stored (transposed for orientations 5 to 8).
  SampledThumbnail(const TiffLayout& layout, gfx::Size size, bool everyRow);
  bool Wants(std::uint32_t y) const override;
  gfx::Colour* Place(std::uint32_t, std::uint32_t, std::uint32_t) override { return nullptr; }
  void Put(std::uint32_t y, std::uint32_t x, const gfx::Colour* pixels, std::uint32_t n) override;
  // The thumbnail turned upright.
  gfx::Bitmap Upright() const;

 private:
  gfx::Bitmap stored_;
  std::uint32_t width_, height_;
  int orientation_;
  bool everyRow_;
  std::vector<std::uint32_t> rows_;  // the sampled stored rows, ascending (unless everyRow_)
};

}  // namespace loader::tiff
