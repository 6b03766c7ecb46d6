// The stand-in is four pieces read in turn: the signature and a rewritten IHDR, the file's chunks
// before its image data, one IDAT chunk holding one zero pixel, and the file's chunks after its
// image data.
#include "loader/png_stand_in.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace loader {
namespace {

constexpr std::size_t kHeadBytes = 33;  // the signature and IHDR
constexpr std::size_t kIhdrType = 12, kIhdrData = 16, kIhdrCrc = 29;

void Put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

PngStandIn::PngStandIn(Source& source, const PngImageData& data, std::uint64_t pixelBytes)
    : source_(source) {
  const std::span<const std::uint8_t> head = source.FetchWhole(0, kHeadBytes);
  head_.assign(head.begin(), head.end());
  Put32(head_.data() + kIhdrData, 1);
  Put32(head_.data() + kIhdrData + 4, 1);
  Put32(head_.data() + kIhdrCrc, PngCrc(0, head_.data() + kIhdrType, kIhdrCrc - kIhdrType));
  // One row of one pixel, all zeros, as a zlib stream of a single stored block.
  const std::uint16_t n = static_cast<std::uint16_t>(1 + pixelBytes);
  std::vector<std::uint8_t> zlib = {
      0x78, 0x01, 0x01, static_cast<std::uint8_t>(n), 0, static_cast<std::uint8_t>(~n), 0xFF};
  zlib.resize(zlib.size() + n, 0);
  zlib.resize(zlib.size() + 4);
  Put32(zlib.data() + zlib.size() - 4, (std::uint32_t{n} << 16) | 1);  // its Adler-32
  pixel_.resize(8);
  Put32(pixel_.data(), static_cast<std::uint32_t>(zlib.size()));
  std::memcpy(pixel_.data() + 4, "IDAT", 4);
  pixel_.insert(pixel_.end(), zlib.begin(), zlib.end());
  pixel_.resize(pixel_.size() + 4);
  Put32(pixel_.data() + pixel_.size() - 4, PngCrc(0, pixel_.data() + 4, 4 + zlib.size()));
  pieces_ = {{&head_, 0, kHeadBytes},
             {nullptr, kHeadBytes, data.first - kHeadBytes},
             {&pixel_, 0, pixel_.size()},
             {nullptr, data.end, source.Size() - data.end}};
}

bool PngStandIn::Read(std::uint8_t* into, std::size_t count) {
  while (count > 0) {
    if (piece_ == pieces_.size()) return false;
    const Piece& p = pieces_[piece_];
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, p.size - at_));
    if (p.bytes) {
      std::memcpy(into, p.bytes->data() + p.from + at_, n);
    } else if (n > 0) {
      const std::span<const std::uint8_t> got = source_.Fetch(p.from + at_, n);
      if (got.size() != n) return false;
      std::memcpy(into, got.data(), n);
    }
    into += n;
    count -= n;
    at_ += n;
    if (at_ == p.size) {
      ++piece_;
      at_ = 0;
    }
  }
  return true;
}

}  // namespace loader
