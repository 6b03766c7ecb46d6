// Reading the numbers of a BMP file, which are all stored low byte first.
#pragma once

#include <cstdint>

namespace loader::bmp {

inline std::uint32_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

inline std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

}  // namespace loader::bmp
