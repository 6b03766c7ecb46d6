// Chunked sequential reading of a Source.
#include "loader/source_reader.h"

#include <algorithm>
#include <cstring>

namespace loader {

// Fetches only once the chunk is used up, so one fetch is handed out in pieces of at most max. A
// max of 0 also returns empty, though the source has not ended.
std::span<const std::uint8_t> SourceReader::Next(std::size_t max) {
  if (chunk_.empty()) chunk_ = source_.Fetch(offset_, chunkBytes_);
  const std::size_t n = std::min(max, chunk_.size());
  const auto bytes = chunk_.first(n);
  chunk_ = chunk_.subspan(n);
  offset_ += n;
  return bytes;
}

// Loops because one Next gives at most the rest of the chunk. On false, the bytes already copied
// stay in into and the reader has moved past them.
bool SourceReader::ReadExactly(std::uint8_t* into, std::size_t count) {
  while (count > 0) {
    const auto bytes = Next(count);
    if (bytes.empty()) return false;
    std::memcpy(into, bytes.data(), bytes.size());
    into += bytes.size();
    count -= bytes.size();
  }
  return true;
}

}  // namespace loader
