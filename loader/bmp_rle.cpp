// The run-length decoder for 8-bit and 4-bit BMP pictures. Rows run bottom-up: the stream's
// first row is the picture's last. Positions are kept in 64 bits, so no sequence of runs and
// deltas can overflow them; once the position has left the top of the picture nothing more can
// be written and decoding stops. Where the pixels go is up to a painter: the whole picture, or
// only the sampled pixels of a thumbnail.
#include "loader/bmp_rle.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace loader::bmp {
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

using Palette = std::array<gfx::Colour, 256>;

// Paints into every pixel of the picture.
class PicturePainter {
 public:
  PicturePainter(gfx::Bitmap& picture, const Palette& palette)
      : picture_(picture), palette_(palette), width_(static_cast<std::uint64_t>(picture.Width())) {}

  void SelectRow(int row) { row_ = picture_.Row(row); }

  // `count` pixels from x alternating between palette entries a and b, starting with a.
  void Paint(std::uint64_t x, std::uint64_t count, std::uint8_t a, std::uint8_t b) {
    if (x >= width_) return;
    const std::uint64_t end = std::min(width_, x + count);
    if (a == b) {
      std::fill(row_ + x, row_ + end, palette_[a]);
    } else {
      for (std::uint64_t i = x; i < end; ++i) row_[i] = palette_[((i - x) & 1) ? b : a];
    }
  }

 private:
  gfx::Bitmap& picture_;
  const Palette& palette_;
  std::uint64_t width_;
  gfx::Colour* row_ = nullptr;
};

// Paints only the pixels a thumbnail samples.
class SamplePainter {
 public:
  SamplePainter(gfx::Bitmap& thumbnail, const Palette& palette,
                const std::vector<std::uint64_t>& columns, const std::vector<std::uint64_t>& rows)
      : thumbnail_(thumbnail), palette_(palette), columns_(columns), rows_(rows) {}

  void SelectRow(int row) {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), static_cast<std::uint64_t>(row));
    row_ = at != rows_.end() && *at == static_cast<std::uint64_t>(row)
               ? thumbnail_.Row(static_cast<int>(at - rows_.begin()))
               : nullptr;
  }

  void Paint(std::uint64_t x, std::uint64_t count, std::uint8_t a, std::uint8_t b) {
    if (row_ == nullptr) return;
    for (auto at = std::lower_bound(columns_.begin(), columns_.end(), x);
         at != columns_.end() && *at - x < count; ++at) {
      row_[at - columns_.begin()] = palette_[((*at - x) & 1) ? b : a];
    }
  }

 private:
  gfx::Bitmap& thumbnail_;
  const Palette& palette_;
  const std::vector<std::uint64_t>& columns_;
  const std::vector<std::uint64_t>& rows_;
  gfx::Colour* row_ = nullptr;
};

// The stream's position: x from the left, y from the bottom row.
template <typename Painter>
class RlePosition {
 public:
  RlePosition(Painter& painter, int height) : painter_(painter), height_(height) {
    painter_.SelectRow(height - 1);
  }

  bool Finished() const { return y_ >= height_; }

  void Run(std::uint64_t count, std::uint8_t a, std::uint8_t b) {
    painter_.Paint(x_, count, a, b);
    x_ += count;
  }
  void Put(std::uint8_t index) { Run(1, index, index); }
  void EndOfLine() {
    x_ = 0;
    ++y_;
    RowChanged();
  }
  void Delta(std::uint8_t dx, std::uint8_t dy) {
    x_ += dx;
    y_ += dy;
    if (dy > 0) RowChanged();
  }

 private:
  void RowChanged() {
    if (!Finished()) painter_.SelectRow(static_cast<int>(height_ - 1 - y_));
  }

  Painter& painter_;
  std::int64_t height_;
  std::uint64_t x_ = 0;
  std::int64_t y_ = 0;
};

// Absolute mode: `count` pixels given one by one, padded to a whole number of 16-bit words.
template <typename Painter>
bool ReadAbsolute(ByteReader& in, RlePosition<Painter>& position, std::uint8_t count,
                  bool fourBit) {
  const unsigned bytes = fourBit ? (count + 1u) / 2 : count;
  unsigned left = count;
  for (unsigned i = 0; i < bytes; ++i) {
    std::uint8_t b;
    if (!in.Next(b)) return false;
    if (fourBit) {
      position.Put(b >> 4);
      if (--left > 0) {
        position.Put(b & 0x0F);
        --left;
      }
    } else {
      position.Put(b);
    }
  }
  std::uint8_t pad;
  return bytes % 2 == 0 || in.Next(pad);
}

template <typename Painter>
void Decode(Source& source, const Format& format, Painter& painter) {
  const bool fourBit = format.compression == Compression::kRle4;
  ByteReader in(source, format.pixelOffset);
  RlePosition<Painter> position(painter, format.height);
  while (!position.Finished()) {
    std::uint8_t count, value;
    if (!in.Next(count) || !in.Next(value)) return;
    if (count > 0) {
      if (fourBit) {
        position.Run(count, value >> 4, value & 0x0F);
      } else {
        position.Run(count, value, value);
      }
      continue;
    }
    switch (value) {
      case 0:
        position.EndOfLine();
        break;
      case 1:
        return;
      case 2: {
        std::uint8_t dx, dy;
        if (!in.Next(dx) || !in.Next(dy)) return;
        position.Delta(dx, dy);
        break;
      }
      default:
        if (!ReadAbsolute(in, position, value, fourBit)) return;
        break;
    }
  }
}

}  // namespace

void DecodeRle(Source& source, const Format& format, gfx::Bitmap& picture) {
  PicturePainter painter(picture, format.palette);
  Decode(source, format, painter);
}

void DecodeRleSampled(Source& source, const Format& format,
                      const std::vector<std::uint64_t>& columns,
                      const std::vector<std::uint64_t>& rows, gfx::Bitmap& thumbnail) {
  SamplePainter painter(thumbnail, format.palette, columns, rows);
  Decode(source, format, painter);
}

}  // namespace loader::bmp
