// Reading the pixel data of a BMP file whose headers have been read and checked.
#pragma once

#include "gfx/bitmap.h"
#include "loader/bmp_decoder.h"
#include "loader/bmp_format.h"
#include "loader/source.h"

namespace loader::bmp {

// The whole picture. For uncompressed data it first checks that the source holds every row
// ("Stream read error" if not), so a short file costs no allocation; then it takes the bitmap
// from `allocate`, whose errors pass through.
gfx::Bitmap DecodePixels(Source& source, const Format& format, const PictureAllocator& allocate);

}  // namespace loader::bmp
