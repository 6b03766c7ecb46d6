// PNG pictures, decoded straight into the bitmap.
//
// A picture that is not interlaced and whose filtered rows fit into its own memory has all of
// its image data inflated at once there (png_inflated.h), through our own walk over the image
// data chunks that checks each one's checksum; libspng reads the chunks before and after them.
// Every other picture, and any file whose image data that way finds damaged, is decoded by
// libspng row by row: it hands out each row in the file's own sample format and our
// PngRowConverter applies the formulas; interlaced pictures are deinterlaced into their rows
// pass by pass, so no decode needs more than the bitmap and a few rows. Every chunk's checksum
// is checked up to IEND. Errors, the same either way: "Stream read error" when the file ends
// before its image data does (the last IDAT chunk's checksum included; a file that lacks only
// what follows, IEND, opens), "PNG image is not valid: <libspng's reason>" for a damaged or
// unsupported file, and the pixel-limit and memory errors of AllocatePicture.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "loader/source.h"

namespace loader {

// The PNG picture in `source`, which starts with the PNG signature.
gfx::Bitmap DecodePng(Source& source, const LoadLimits& limits);

// The picture as DecodePng decodes it when it inflates all of the image data at once into the
// picture's memory, or nothing when DecodePng would decode it through libspng (an interlaced
// picture, 8-bit RGBA, 16-bit pictures but grey ones, or damage). For the tests and
// benchmarks that must know which way a file takes. Same errors as DecodePng.
std::optional<gfx::Bitmap> DecodePngAtOnce(Source& source, const LoadLimits& limits);

// A reduced picture no larger than maxSize (aspect kept, never enlarged), each pixel the AND of
// the picture pixels it covers, for a file dialog's preview. The rows stream from libspng into
// the reduction, so it costs two rows and the thumbnail, never the picture; an interlaced file
// is decoded whole only up to wholeInterlacedPixels, and beyond that gives the empty bitmap, as
// does a `stop` asked for before the end. Same errors as DecodePng.
gfx::Bitmap PngThumbnail(Source& source, gfx::Size maxSize, const LoadLimits& limits,
                         std::uint64_t wholeInterlacedPixels, std::stop_token stop = {});

}  // namespace loader
