// One loop per filter and pixel width, so that the compiler keeps the left neighbour in
// registers: the filters that look left (Sub, Average, Paeth) are a chain from pixel to pixel
// and cannot be vectorised along the row, only across the bytes of one pixel.
#include "loader/png_unfilter.h"

#include <cstdlib>
#include <cstring>

namespace loader {
namespace {

// Written with selects, which compile without branches: on a scanned page's noise the choice
// is a coin toss per byte, which branches would mispredict.
int Paeth(int left, int above, int aboveLeft) {
  const int pa = std::abs(above - aboveLeft), pb = std::abs(left - aboveLeft);
  const int pc = std::abs(left + above - 2 * aboveLeft);
  const int notLeft = pb <= pc ? above : aboveLeft;
  const bool nearestLeft = (pa <= pb) & (pa <= pc);
  return nearestLeft ? left : notLeft;
}

// The pixel on the left is kept in locals rather than read back from the row just written,
// which would put a store and a load into the chain from pixel to pixel.
template <std::size_t kBpp>
void Sub(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) {
  std::uint8_t left[kBpp] = {};
  for (std::size_t i = 0; i + kBpp <= bytes; i += kBpp) {
    for (std::size_t k = 0; k < kBpp; ++k)
      out[i + k] = left[k] = static_cast<std::uint8_t>(in[i + k] + left[k]);
  }
}

template <std::size_t kBpp>
void Average(const std::uint8_t* in, const std::uint8_t* up, std::uint8_t* out, std::size_t bytes) {
  std::uint8_t left[kBpp] = {};
  for (std::size_t i = 0; i + kBpp <= bytes; i += kBpp) {
    for (std::size_t k = 0; k < kBpp; ++k) {
      out[i + k] = left[k] = static_cast<std::uint8_t>(in[i + k] + ((left[k] + up[i + k]) >> 1));
    }
  }
}

template <std::size_t kBpp>
void PaethRow(const std::uint8_t* in, const std::uint8_t* up, std::uint8_t* out,
              std::size_t bytes) {
  std::uint8_t left[kBpp] = {}, aboveLeft[kBpp] = {};
  for (std::size_t i = 0; i + kBpp <= bytes; i += kBpp) {
    for (std::size_t k = 0; k < kBpp; ++k) {
      const std::uint8_t above = up[i + k];
      out[i + k] = left[k] =
          static_cast<std::uint8_t>(in[i + k] + Paeth(left[k], above, aboveLeft[k]));
      aboveLeft[k] = above;
    }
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
