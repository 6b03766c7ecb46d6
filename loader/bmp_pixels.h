// Reading the pixel data of a BMP file whose headers have been read and checked.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>

#include "gfx/bitmap.h"
#include "loader/bmp_decoder.h"
#include "loader/bmp_format.h"
#include "loader/source.h"

namespace loader::bmp {

// The whole picture. For uncompressed data it first checks that the source holds every row
// ("Stream read error" if not), so a short file costs no allocation; then it takes the bitmap
// from `allocate`, whose errors pass through.
gfx::Bitmap DecodePixels(Source& source, const Format& format, const PictureAllocator& allocate);

// Called with each stored row's bytes and the picture row y they belong to.
using StoredRow = std::function<void(int y, const std::uint8_t* bytes)>;

// Fetches the uncompressed rows front to back, about `chunkBytes` of them (at least one row) with
// each fetch, and hands every row to `row` in file order: a bottom-up file's rows fill the picture
// from the bottom. The source must hold the whole pixel array (Format::PixelArrayFits). Returns
// false when `stop` was asked for before a fetch.
bool ReadStoredRows(Source& source, const Format& format, std::uint64_t chunkBytes,
                    std::stop_token stop, const StoredRow& row);

}  // namespace loader::bmp
