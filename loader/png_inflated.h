// A PNG picture that is not interlaced, decoded by inflating all its image data in one go
// (libdeflate) into the picture's own memory and converting the rows there, top down.
//
// The filtered rows take height x (1 + raw row bytes), less than the picture's 4 bytes a pixel
// for every format of up to 4 bytes a pixel but 8-bit RGBA. They are converted from the end of
// the picture's memory; converted row y ends before filtered row y + 1 begins, so each row is
// read before it is overwritten. The compressed data goes into the front of the picture when it
// fits beside the filtered rows. Otherwise it goes into the end of the picture, the rows are
// inflated behind the reads to end a little before the picture's end, and the last of them,
// which the converted rows would overtake, are moved up there after; only a small picture,
// whose room beside the rows is too small for that, takes a buffer of its own for the data.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/bitmap.h"
#include "loader/png_image_data.h"
#include "loader/png_rows.h"
#include "loader/source.h"

namespace loader {

// How many bytes besides the picture the inflate of `compressedBytes` of a width x height
// picture whose raw rows take rowBytes needs; nothing when its filtered rows do not fit the
// picture.
std::optional<std::uint64_t> PngInflateWorkingBytes(std::uint64_t width, std::uint64_t height,
                                                    std::uint64_t rowBytes,
                                                    std::uint64_t compressedBytes);

struct PngInflateFormat {
  std::uint64_t rowBytes = 0;        // of a raw row, without its filter type
  std::uint32_t filterDistance = 1;  // bytes from a byte to its left neighbour's
  bool wide = false;                 // 16-bit samples, which the converter takes in host order
};

// Decodes `data` of `source` into `picture` (whose rows the format fits, see above). False
// when this way cannot: a wrong checksum, a stream that does not inflate to exactly the rows, a
// filter type or palette index beyond those allowed; then the picture holds anything and the
// caller decodes again through libspng, which tells what is wrong.
bool DecodeInflated(Source& source, const PngImageData& data, const PngRowConverter& converter,
                    const PngInflateFormat& format, gfx::Bitmap& picture);

}  // namespace loader
