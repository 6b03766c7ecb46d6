// Reading BMP files into bitmaps.
//
// The decoder distrusts its input: it checks the headers before touching pixel data, computes
// every size in 64 bits, checks that an uncompressed file holds its whole pixel array before
// allocating, and never allocates more than the picture the header describes. It builds a new
// bitmap and returns it only when the whole file has been read, so a failure leaves whatever
// the caller held untouched. Errors are GraphicsError with these messages:
//   "Cannot open file <path>"      the file cannot be opened or is not a regular file
//   "Stream read error"            shorter than the 14-byte file header, or headers, masks,
//                                  palette or uncompressed pixel data cut short
//   "Bitmap image is not valid"    no "BM" signature, a header or format not accepted, or more
//                                  pixels than the limit
//   "Out of memory"                the pixels cannot be had
// A file that holds no byte is no error: it gives the empty 0 x 0 bitmap.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_size.h"

namespace loader {

class Source;

// Makes the bitmap a decoder writes every pixel of, for dimensions the header gave and the
// pixel limit allowed. It may refuse by throwing; the decoder lets that error through.
using PictureAllocator = std::function<gfx::Bitmap(int width, int height)>;

// Decodes a BMP file held in memory.
gfx::Bitmap DecodeBmp(std::span<const std::uint8_t> file,
                      std::uint64_t pixelLimit = kDefaultPixelLimit);

// Reads and decodes the BMP file at `path`.
gfx::Bitmap LoadBmpFile(const std::string& path, std::uint64_t pixelLimit = kDefaultPixelLimit);

// Decodes the BMP picture in `source` into the bitmap `allocate` makes.
gfx::Bitmap DecodeBmpSource(Source& source, std::uint64_t pixelLimit,
                            const PictureAllocator& allocate);

// What a BMP preview may cost.
struct BmpThumbnailLimits {
  // A picture of more pixels has no preview, as it could not be loaded.
  std::uint64_t pixelLimit = kDefaultPixelLimit;
  // A run-length encoded file is decoded only below this many bytes.
  std::uint64_t compressedFileBytes = std::uint64_t{64} << 20;
};

// A reduced picture of the BMP file at `path` no larger than maxSize (aspect kept, never
// enlarged), for a file dialog's preview: each pixel is the AND of the picture pixels it covers,
// as in the picture view. It reads each row of the file once; a compressed file of
// limits.compressedFileBytes or more gives the empty bitmap, as does a `stop` asked for before
// the end. Same errors as LoadBmpFile, under limits.pixelLimit.
gfx::Bitmap LoadBmpThumbnail(const std::string& path, gfx::Size maxSize,
                             const BmpThumbnailLimits& limits = {}, std::stop_token stop = {});

}  // namespace loader
