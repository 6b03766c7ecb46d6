// One loop per filter and pixel width, so that the compiler keeps the left neighbour in
// registers: the filters that look left (Sub, Average, Paeth) are a chain from pixel to pixel
// and cannot be vectorised along the row, only across the bytes of one pixel.
#include "loader/png_unfilter.h"

#include <cstdlib>
#include <cstring>

namespace loader {
namespace {

std::uint8_t Paeth(int left, int above, int aboveLeft) {
  const int p = left + above - aboveLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - aboveLeft);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(pb <= pc ? above : aboveLeft);
}

template <std::size_t kBpp>
void Sub(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) {
  std::size_t i = 0;
  for (; i < kBpp && i < bytes; ++i) out[i] = in[i];
  for (; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] + out[i - kBpp]);
}

template <std::size_t kBpp>
void Average(const std::uint8_t* in, const std::uint8_t* up, std::uint8_t* out, std::size_t bytes) {
  std::size_t i = 0;
  for (; i < kBpp && i < bytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] + up[i] / 2);
  for (; i < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - kBpp] + up[i]) >> 1));
  }
}

template <std::size_t kBpp>
void PaethRow(const std::uint8_t* in, const std::uint8_t* up, std::uint8_t* out,
              std::size_t bytes) {
  std::size_t i = 0;
  for (; i < kBpp && i < bytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] + up[i]);
  for (; i < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>(in[i] + Paeth(out[i - kBpp], up[i], up[i - kBpp]));
  }
}

template <std::size_t kBpp>
void Unfilter(std::uint8_t type, const std::uint8_t* in, const std::uint8_t* up, std::uint8_t* out,
              std::size_t bytes) {
  switch (type) {
    case 1:
      Sub<kBpp>(in, out, bytes);
      break;
    case 3:
      Average<kBpp>(in, up, out, bytes);
      break;
    default:
      PaethRow<kBpp>(in, up, out, bytes);
      break;
  }
}

}  // namespace

bool UnfilterRow(std::uint8_t type, const std::uint8_t* filtered, const std::uint8_t* previous,
                 std::uint8_t* row, std::size_t bytes, std::size_t bytesPerPixel) {
  switch (type) {
    case 0:
      if (row != filtered) std::memmove(row, filtered, bytes);
      return true;
    case 2:
      for (std::size_t i = 0; i < bytes; ++i) {
        row[i] = static_cast<std::uint8_t>(filtered[i] + previous[i]);
      }
      return true;
    case 1:
    case 3:
    case 4:
      break;
    default:
      return false;
  }
  switch (bytesPerPixel) {
    case 1:
      Unfilter<1>(type, filtered, previous, row, bytes);
      break;
    case 2:
      Unfilter<2>(type, filtered, previous, row, bytes);
      break;
    case 3:
      Unfilter<3>(type, filtered, previous, row, bytes);
      break;
    case 4:
      Unfilter<4>(type, filtered, previous, row, bytes);
      break;
    case 6:
      Unfilter<6>(type, filtered, previous, row, bytes);
      break;
    default:
      Unfilter<8>(type, filtered, previous, row, bytes);
      break;
  }
  return true;
}

}  // namespace loader
