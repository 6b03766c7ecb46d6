// The image data chunks (IDAT) of a PNG file, read by our own walk over the chunks, so that
// their contents can be inflated as one buffer.
#pragma once

#include <cstdint>
#include <optional>

#include "loader/source.h"

namespace loader {

struct PngImageData {
  std::uint64_t first = 0;  // offset of the first IDAT chunk
  std::uint64_t end = 0;    // offset just after the last one of the run
  std::uint64_t bytes = 0;  // their data together
};

// The unbroken run of IDAT chunks from `first`, which must be an IDAT chunk's offset. Nothing
// when the run is not plainly whole: the file ends inside it or a chunk claims a length beyond
// 2^31 - 1. The run ends at the next chunk of another type or exactly at the end of the file.
std::optional<PngImageData> FindPngImageData(Source& source, std::uint64_t first);

// Copies the data of every chunk of `data` one after another into `into`, which holds
// data.bytes, checking each chunk's checksum. False when one is wrong or the file has changed.
bool GatherPngImageData(Source& source, const PngImageData& data, std::uint8_t* into);

// The checksum that closes a PNG chunk (that of zlib and gzip), continuing from `crc`.
std::uint32_t PngCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);

}  // namespace loader
