// Decoding the run-length encoded pixels of 8- and 4-bit BMP files.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"
#include "loader/bmp_format.h"
#include "loader/source.h"

namespace loader::bmp {

// Decodes the pixel stream that starts at format.pixelOffset into `picture` (format's size,
// filled with palette entry 0 by the caller). Encoded runs, end-of-line, end-of-bitmap, delta
// and absolute-mode escapes are understood; whatever would land outside the picture is dropped,
// and a stream that ends early simply leaves the rest of the picture as it was.
void DecodeRle(Source& source, const Format& format, gfx::Bitmap& picture);

// The same stream sampled straight into `thumbnail` (filled with palette entry 0 by the
// caller): thumbnail pixel (tx, ty) takes the picture's pixel (columns[tx], rows[ty]). Both
// lists ascend strictly. Only the thumbnail is held in memory, however large the picture.
void DecodeRleSampled(Source& source, const Format& format,
                      const std::vector<std::uint64_t>& columns,
                      const std::vector<std::uint64_t>& rows, gfx::Bitmap& thumbnail);

}  // namespace loader::bmp
