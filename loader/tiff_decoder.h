// Reading TIFF files: the loader's decoder for files that start with a TIFF or BigTIFF
// signature, and reduced pictures of their pages for the page dialog and the file dialog.
//
// A file of several pages asks the chooser which one to load, offering a thumbnail of each
// that is made only when asked for. The chosen page is checked whole before a pixel is decoded
// (compression, layout, strips or tiles against the file, the pixel limit and the memory it
// needs) and its rows go straight into the picture, which is returned only when complete.
// Errors are GraphicsError with these messages:
//   "Stream read error"               a strip or tile ends past the end of the file, or the
//                                     file cannot be read
//   "TIFF image is not valid: <why>"  <why> being libtiff's message or what we do not support,
//                                     for instance "compression 34712 is not supported"
//   "Bitmap image is not valid"       more pixels than the limit
//   "Out of memory"                   the picture, its display copy and the decoding's buffers
//                                     do not fit in the memory available
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "loader/source.h"

namespace loader {

// Whether `head` (the file's first bytes) starts with "II*\0", "MM\0*" or a BigTIFF signature.
bool HasTiffSignature(std::span<const std::uint8_t> head);

// The picture of the page the chooser picks, or nothing when the user cancels.
std::optional<gfx::Bitmap> DecodeTiff(Source& source, PageChooser& chooser,
                                      const LoadLimits& limits);

// A reduced picture of the first page, no larger than maxSize (aspect kept, never enlarged), for
// a file dialog's preview: from its reduced-resolution copy when it has one, else from only the
// strips or tiles that hold the rows it samples; from every row, which keeps every thin line,
// when the page has at most everyRowPixels pixels. Same errors as DecodeTiff, and "Bitmap image is
// not valid" for a page of more pixels than the limit.
gfx::Bitmap TiffThumbnail(Source& source, gfx::Size maxSize, const LoadLimits& limits = {},
                          std::uint64_t everyRowPixels = 0);

}  // namespace loader
