// What libspng reads in place of a PNG file to check the chunks after the image data, which it
// does only once it has decoded every row: the file with a header that says one pixel and with
// that pixel as its image data. The chunks before and after the image data are the file's own,
// so they meet the same checks, and give the same errors, as when libspng decodes the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "loader/png_image_data.h"
#include "loader/source.h"

namespace loader {

class PngStandIn {
 public:
  // The stand-in of `source`, whose image data is `data`, for pixels of `pixelBytes` raw bytes
  // (1 for those under a byte). Throws "Stream read error" when the file lacks its header.
  PngStandIn(Source& source, const PngImageData& data, std::uint64_t pixelBytes);

  // Copies the next `count` bytes to `into`; false when the stand-in ends first. The source's
  // errors pass through as exceptions.
  bool Read(std::uint8_t* into, std::size_t count);

 private:
  struct Piece {
    const std::vector<std::uint8_t>* bytes;  // or, when null, the file's own bytes
    std::uint64_t from, size;
  };

  Source& source_;
  std::vector<std::uint8_t> head_, pixel_;
  std::vector<Piece> pieces_;
  std::size_t piece_ = 0;
  std::uint64_t at_ = 0;
};

}  // namespace loader
