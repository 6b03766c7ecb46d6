// The open dialog's preview of any picture file the loader reads: a reduced picture made quickly
// and in little memory, or nothing.
//
// The format is chosen by the file's first bytes exactly as LoadPicture chooses it, and each
// preview pixel is the AND of the picture pixels it covers, so thin dark lines on light paper
// stay visible as in the picture view. BMP rows and PNG rows stream into the reduction; a JPEG
// picture is decoded at libjpeg's DCT scaling (down to 1/8) and turned by its EXIF orientation;
// a TIFF file gives page 1 from its reduced-resolution copy when it has one, else from its
// rows, all of them up to a size and beyond it only the strips or tiles holding the rows nearest
// each preview row's centre; a PDF document gives page 1, made by the
// render helper within a time bound. A picture's preview, too, is given up after a time bound.
// Run-length BMP files and interlaced PNG files cannot be entered row by row: they are decoded
// whole only below a size, else have no preview.
#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"

namespace loader {

struct PreviewLimits {
  LoadLimits load{};
  // Largest run-length encoded BMP file decoded, in bytes.
  std::uint64_t compressedBmpBytes = std::uint64_t{64} << 20;
  // Largest interlaced PNG picture decoded whole, in pixels.
  std::uint64_t wholeInterlacedPixels = std::uint64_t{16} << 20;
  // Largest TIFF page read whole, in pixels; larger ones are read on the preview's rows alone
  // (a line along a row may then fall between them).
  std::uint64_t tiffEveryRowPixels = std::uint64_t{16} << 20;
  // How long a picture's preview may take: one that cannot be had in about the time a large
  // picture from the page cache takes (150 ms for 100 megapixels) is not shown at all, so a
  // preview never turns up long after the choice, and the work is stopped.
  std::chrono::milliseconds pictureBound{500};
  // How long the render helper may take over a PDF document's page 1.
  std::chrono::milliseconds pdfBound{2000};
};

// The preview of the file at `path` within maxSize (aspect kept, never enlarged), or the empty
// bitmap when it has none: unreadable, damaged, past the limits, stopped through `stop`, not made
// within its time bound, or a PDF document the helper cannot show in time. Never throws.
gfx::Bitmap LoadPicturePreview(const std::string& path, gfx::Size maxSize, std::stop_token stop,
                               const PreviewLimits& limits = {}) noexcept;

}  // namespace loader
