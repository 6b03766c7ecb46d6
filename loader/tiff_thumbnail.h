// Thumbnails of TIFF pages, for the page dialog and the file dialog's preview.
#pragma once

#include <cstdint>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "loader/source.h"
#include "loader/tiff_pages.h"

namespace loader::tiff {

// A reduced picture of `page` no larger than maxSize, aspect kept, never enlarged. It comes from
// the smallest of the page's reduced-resolution copies that is at least as large, else from
// the page itself, reading only the strips or tiles that hold the rows it samples, or every row
// (so that it shows every thin line) when the directory has at most everyRowPixels pixels.
// Throws as DecodeTiff does.
gfx::Bitmap PageThumbnail(Source& source, const TiffPage& page, gfx::Size maxSize,
                          const LoadLimits& limits, std::uint64_t everyRowPixels = 0);

// Throws "Out of memory" unless `working` bytes fit in the available memory beside
// `reserved` bytes the load holds already.
void CheckWorkingMemory(std::uint64_t working, std::uint64_t reserved, const LoadLimits& limits);

}  // namespace loader::tiff
