// Decoding a TIFF directory's pixels, strip by strip or tile by tile, into rows of colours.
//
// The rows are those of the picture as stored, before its orientation is applied; a sink puts
// them where they belong. Working memory is one row for chunky strips (libtiff decodes them a
// scanline at a time), one strip per plane for separate planes, and one tile per plane for
// tiles, plus one row of colours; WorkingBytes says how much before anything is allocated.
// Rows the sink does not want are not converted, and strips or tiles holding none of them are
// not read at all.
#pragma once

#include <cstdint>

#include "gfx/colour.h"
#include "loader/tiff_file.h"
#include "loader/tiff_layout.h"

namespace loader::tiff {

class RowSink {
 public:
  virtual ~RowSink() = default;
  // Whether stored row y is needed.
  virtual bool Wants(std::uint32_t y) const = 0;
  // Where to convert pixels [x, x + n) of stored row y straight into, or nullptr to have them
  // handed to Put instead.
  virtual gfx::Colour* Place(std::uint32_t y, std::uint32_t x, std::uint32_t n) = 0;
  virtual void Put(std::uint32_t y, std::uint32_t x, const gfx::Colour* pixels,
                   std::uint32_t n) = 0;
};

// The bytes ReadRows allocates for this layout.
std::uint64_t WorkingBytes(TiffFile& file, const TiffLayout& layout);

// Decodes the current directory (already checked by ReadLayout and CheckStriles) into `sink`.
// Throws NotValid with libtiff's message when a strip or tile cannot be decoded.
void ReadRows(TiffFile& file, const TiffLayout& layout, RowSink& sink);

}  // namespace loader::tiff
