// Reads a Source front to back in chunks, for the decoders whose libraries pull their input.
//
// Each chunk stays valid until the next call; the source's errors pass through as exceptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "loader/source.h"

namespace loader {

class SourceReader {
 public:
  // Starts at `offset`; reads `chunkBytes` at a time.
  explicit SourceReader(Source& source, std::uint64_t offset = 0,
                        std::size_t chunkBytes = 256 * 1024)
      : source_(source), offset_(offset), chunkBytes_(chunkBytes) {}

  // The next bytes, at most `max`; empty only at the end of the source.
  std::span<const std::uint8_t> Next(std::size_t max);
  // Copies the next `count` bytes to `into`; returns false when the source ends first.
  bool ReadExactly(std::uint8_t* into, std::size_t count);
  // How many bytes the source holds beyond those handed out.
  std::uint64_t BytesLeft() const { return source_.Size() - offset_; }

 private:
  Source& source_;
  std::uint64_t offset_;  // of the first byte not yet handed out
  std::size_t chunkBytes_;
  std::span<const std::uint8_t> chunk_;  // fetched, not yet handed out
};

}  // namespace loader
