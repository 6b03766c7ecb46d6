// The run-length decoder for 8-bit and 4-bit BMP pictures. Rows run bottom-up: the stream's
// first row is the picture's last. Positions are kept in 64 bits, so no sequence of runs and
// deltas can overflow them; once the position has left the top of the picture nothing more can
// be written and decoding stops.
#include "gfx/bmp_rle.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gfx::bmp {
namespace {

// Hands out the stream's bytes one at a time, fetching them from the source in chunks.
class ByteReader {
 public:
  ByteReader(Source& source, std::uint64_t offset) : source_(source), next_(offset) {}

  // False when the stream has ended.
  bool Next(std::uint8_t& byte) {
    if (at_ == chunk_.size()) {
      chunk_ = source_.Fetch(next_, kChunkBytes);
      next_ += chunk_.size();
      at_ = 0;
      if (chunk_.empty()) return false;
    }
    byte = chunk_[at_++];
    return true;
  }

 private:
  static constexpr std::size_t kChunkBytes = 64 * 1024;

  Source& source_;
  std::uint64_t next_;
  std::span<const std::uint8_t> chunk_;
  std::size_t at_ = 0;
};

// The picture seen through the stream's coordinates: x from the left, y from the bottom.
class RleCanvas {
 public:
  RleCanvas(Bitmap& picture, const std::array<Colour, 256>& palette)
      : picture_(picture), palette_(palette) {}

  bool Finished() const { return y_ >= picture_.Height(); }

  // A run of `count` pixels alternating between palette entries a and b, starting with a.
  void Run(std::uint64_t count, std::uint8_t a, std::uint8_t b) {
    const std::uint64_t width = static_cast<std::uint64_t>(picture_.Width());
    if (x_ < width) {
      const std::uint64_t end = std::min(width, x_ + count);
      Colour* row = Row();
      if (a == b) {
        std::fill(row + x_, row + end, palette_[a]);
      } else {
        for (std::uint64_t x = x_; x < end; ++x) row[x] = palette_[((x - x_) & 1) ? b : a];
      }
    }
    x_ += count;
  }
  void Put(std::uint8_t index) { Run(1, index, index); }
  void EndOfLine() {
    x_ = 0;
    ++y_;
  }
  void Delta(std::uint8_t dx, std::uint8_t dy) {
    x_ += dx;
    y_ += dy;
  }

 private:
  Colour* Row() { return picture_.Row(picture_.Height() - 1 - static_cast<int>(y_)); }

  Bitmap& picture_;
  const std::array<Colour, 256>& palette_;
  std::uint64_t x_ = 0;
  std::int64_t y_ = 0;
};

// Absolute mode: `count` pixels given one by one, padded to a whole number of 16-bit words.
bool ReadAbsolute(ByteReader& in, RleCanvas& canvas, std::uint8_t count, bool fourBit) {
  const unsigned bytes = fourBit ? (count + 1u) / 2 : count;
  unsigned left = count;
  for (unsigned i = 0; i < bytes; ++i) {
    std::uint8_t b;
    if (!in.Next(b)) return false;
    if (fourBit) {
      canvas.Put(b >> 4);
      if (--left > 0) {
        canvas.Put(b & 0x0F);
        --left;
      }
    } else {
      canvas.Put(b);
    }
  }
  std::uint8_t pad;
  return bytes % 2 == 0 || in.Next(pad);
}

}  // namespace

void DecodeRle(Source& source, const Format& format, Bitmap& picture) {
  const bool fourBit = format.compression == Compression::kRle4;
  ByteReader in(source, format.pixelOffset);
  RleCanvas canvas(picture, format.palette);
  while (!canvas.Finished()) {
    std::uint8_t count, value;
    if (!in.Next(count) || !in.Next(value)) return;
    if (count > 0) {
      if (fourBit) {
        canvas.Run(count, value >> 4, value & 0x0F);
      } else {
        canvas.Run(count, value, value);
      }
      continue;
    }
    switch (value) {
      case 0:
        canvas.EndOfLine();
        break;
      case 1:
        return;
      case 2: {
        std::uint8_t dx, dy;
        if (!in.Next(dx) || !in.Next(dy)) return;
        canvas.Delta(dx, dy);
        break;
      }
      default:
        if (!ReadAbsolute(in, canvas, value, fourBit)) return;
        break;
    }
  }
}

}  // namespace gfx::bmp
