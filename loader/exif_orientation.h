// Reads the orientation a camera recorded in a JPEG's EXIF block, and nothing else of it.
//
// The reader is small and bounded on purpose: it looks only at the first directory (IFD0), reads
// at most as many entries as the block can hold, and every offset is checked against the block
// before it is read, so any bytes at all give an answer.
#pragma once

#include <cstdint>
#include <span>

namespace loader {

// The Orientation tag (1 to 8) of an APP1 payload that starts with "Exif\0\0"; 1 (upright)
// when the payload is no EXIF block, has no such tag, or the value is out of range.
int ExifOrientation(std::span<const std::uint8_t> app1);

}  // namespace loader
