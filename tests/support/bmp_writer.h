// Writes BMP files from bitmaps, for tests and benchmarks that need pictures on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace testsupport {

// A 24-bit bottom-up BMP with a 40-byte information header holding `picture`.
std::vector<std::uint8_t> EncodeBmp24(const gfx::Bitmap& picture);

// Writes `bytes` to `path`, replacing the file. Throws std::runtime_error on failure.
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testsupport
