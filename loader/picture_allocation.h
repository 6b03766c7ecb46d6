// The one place decoders get the bitmap they decode into, so that how pictures are stored, and
// what a picture may cost, are decided here alone.
#pragma once

#include <cstdint>

#include "gfx/bitmap.h"
#include "loader/picture_loader.h"
#include "loader/picture_size.h"

namespace loader {

// The pixel limit, then the memory limits.availableMemory() gives, for a new width x height
// picture (the size check of a picture that is not decoded here, as a PDF page is).
SizeRefusal CheckPictureSize(std::uint64_t width, std::uint64_t height, const LoadLimits& limits);

// An uninitialised width x height bitmap for a decoder to fill: new, or limits.providePixels'.
// Throws "Bitmap image is not valid" for more pixels than limits.pixelLimit (or a side beyond an
// int), and "Out of memory" at once when a new picture and its display copy would not fit into
// limits.availableMemory() or the pixels cannot be had.
gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits);
// The same for a decoder that also needs `workingBytes` of its own while it decodes, counted
// against the available memory with the picture.
gfx::Bitmap AllocatePicture(std::uint64_t width, std::uint64_t height, const LoadLimits& limits,
                            std::uint64_t workingBytes);

}  // namespace loader
