// Reads only chunk headers first, so that the buffer for the data can be placed before any of
// it is copied; the data is then fetched in pieces of at most a megabyte.
#include "loader/png_image_data.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace loader {
namespace {

constexpr std::size_t kHeaderBytes = 8;  // length and type
constexpr std::size_t kCrcBytes = 4;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
constexpr std::size_t kPiece = std::size_t{1} << 20;

std::uint32_t Big32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

bool IsImageData(std::span<const std::uint8_t> header) {
  return header.size() == kHeaderBytes && std::memcmp(header.data() + 4, "IDAT", 4) == 0;
}

}  // namespace

std::uint32_t PngCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
  return libdeflate_crc32(crc, bytes, count);
}

std::optional<PngImageData> FindPngImageData(Source& source, std::uint64_t first) {
  PngImageData data{first, first, 0};
  for (std::uint64_t at = first;;) {
    const std::span<const std::uint8_t> header = source.Fetch(at, kHeaderBytes);
    // The run ends at another chunk, or where the file ends just after it.
    if (at > first && (header.empty() || (header.size() == kHeaderBytes && !IsImageData(header)))) {
      data.end = at;
      return data;
    }
    if (!IsImageData(header)) return std::nullopt;
    const std::uint32_t length = Big32(header.data());
    if (length > kMaxChunkLength) return std::nullopt;
    const std::uint64_t next = at + kHeaderBytes + length + kCrcBytes;
    if (next > source.Size()) return std::nullopt;
    data.bytes += length;
    at = next;
  }
}

bool GatherPngImageData(Source& source, const PngImageData& data, std::uint8_t* into) {
  std::uint64_t room = data.bytes;  // a file that changes since its walk must not overrun
  for (std::uint64_t at = data.first; at < data.end;) {
    const std::span<const std::uint8_t> header = source.Fetch(at, kHeaderBytes);
    if (!IsImageData(header)) return false;
    const std::uint32_t length = Big32(header.data());
    if (length > room) return false;
    room -= length;
    std::uint32_t crc = PngCrc(0, header.data() + 4, 4);
    std::uint64_t from = at + kHeaderBytes;
    for (std::uint32_t left = length; left > 0;) {
      const std::span<const std::uint8_t> piece =
          source.Fetch(from, std::min<std::size_t>(left, kPiece));
      if (piece.empty()) return false;
      std::memcpy(into, piece.data(), piece.size());
      crc = PngCrc(crc, piece.data(), piece.size());
      into += piece.size();
      from += piece.size();
      left -= static_cast<std::uint32_t>(piece.size());
    }
    const std::span<const std::uint8_t> stored = source.Fetch(from, kCrcBytes);
    if (stored.size() != kCrcBytes || Big32(stored.data()) != crc) return false;
    at = from + kCrcBytes;
  }
  return room == 0;
}

}  // namespace loader
