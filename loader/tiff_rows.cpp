// The three ways through a TIFF picture: chunky strips by scanline, separate planes by strip,
// and tiles.
#include "loader/tiff_rows.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gfx/error.h"
#include "loader/tiff_pixels.h"

namespace loader::tiff {
namespace {

// The size is kept in libtiff's signed size type so that it can be handed straight to the read
// calls as the buffer's length.
struct Buffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  tmsize_t size = 0;
};

// The bytes are left uninitialised, because libtiff overwrites them. A failed allocation surfaces
// as gfx::OutOfMemory rather than std::bad_alloc.
Buffer Allocate(std::uint64_t size) {
  try {
    Buffer b;
    b.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    b.size = static_cast<tmsize_t>(size);
    return b;
  } catch (const std::bad_alloc&) {
    throw gfx::OutOfMemory();
  }
}

// Separate planes need one buffer per sample; chunky pixels keep every sample in one.
int Planes(const TiffLayout& l) { return l.separatePlanes ? l.samplesPerPixel : 1; }

// The bytes of one strip or tile of one plane, or of one scanline for chunky strips.
std::uint64_t UnitBytes(TiffFile& file, const TiffLayout& l) {
  TIFF* t = file.Handle();
  file.ClearError();
  const std::uint64_t bytes = l.tiled            ? TIFFTileSize64(t)
                              : l.separatePlanes ? TIFFStripSize64(t)
                                                 : TIFFScanlineSize64(t);
  // libtiff returns 0 when the size cannot be computed from the directory's tags.
  if (bytes == 0) file.Fail("the size of a strip or tile cannot be computed");
  return bytes;
}

// Converts one run of a stored row and hands it to the sink.
class RunWriter {
 public:
  // The scratch row is as long as the longest run written: a tile's width for tiles, the picture's
  // width for strips.
  RunWriter(const TiffLayout& l, RowSink& sink)
      : converter_(l), sink_(sink), scratch_(l.tiled ? l.tileWidth : l.width) {}
  RowConverter& Converter() { return converter_; }

  void Write(const std::uint8_t* const* planes, std::uint32_t y, std::uint32_t x, std::uint32_t n) {
    // When the sink offers its own memory, pixels are converted straight into it; otherwise they
    // go through the scratch row, and Put copies them from there.
    if (gfx::Colour* into = sink_.Place(y, x, n)) {
      converter_.Convert(planes, n, into);
    } else {
      converter_.Convert(planes, n, scratch_.data());
      sink_.Put(y, x, scratch_.data(), n);
    }
  }

 private:
  RowConverter converter_;
  RowSink& sink_;
  std::vector<gfx::Colour> scratch_;
};

// An empty range gives false.
bool WantsAny(const RowSink& sink, std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t y = from; y < to; ++y) {
    if (sink.Wants(y)) return true;
  }
  return false;
}

// libtiff cannot skip rows inside a compressed strip, so the rows before the last wanted one
// of a strip are decoded, and only the wanted ones converted.
void ChunkyStrips(TiffFile& file, const TiffLayout& l, RowSink& sink) {
  TIFF* t = file.Handle();
  Buffer row = Allocate(UnitBytes(file, l));
  RunWriter writer(l, sink);
  const std::uint8_t* planes[1] = {row.bytes.get()};
  // With rowsPerStrip 16 and height 40, the strips cover rows 0 to 16, 16 to 32 and 32 to 40. If
  // only row 20 is wanted, end walks down from 32 to 21, so rows 16 to 20 are decoded and rows 21
  // to 31 are never read.
  for (std::uint32_t top = 0; top < l.height; top += l.rowsPerStrip) {
    const std::uint32_t bottom = top + std::min(l.rowsPerStrip, l.height - top);
    std::uint32_t end = bottom;
    while (end > top && !sink.Wants(end - 1)) --end;
    for (std::uint32_t y = top; y < end; ++y) {
      file.ClearError();
      if (TIFFReadScanline(t, row.bytes.get(), y, 0) < 0) {
        file.Fail("row " + std::to_string(y) + " cannot be read");
      }
      file.RethrowSourceFailure();
      if (sink.Wants(y)) writer.Write(planes, y, 0, l.width);
    }
    // Stopping at the last strip keeps top += rowsPerStrip from wrapping past 2^32 - 1 on a very
    // tall picture.
    if (bottom == l.height) break;
  }
}

void SeparateStrips(TiffFile& file, const TiffLayout& l, RowSink& sink) {
  TIFF* t = file.Handle();
  const std::uint64_t stripBytes = UnitBytes(file, l);
  file.ClearError();
  const std::uint64_t rowBytes = TIFFScanlineSize64(t);
  if (rowBytes == 0) file.Fail("the size of a row cannot be computed");
  RunWriter writer(l, sink);
  std::vector<Buffer> buffers(static_cast<std::size_t>(Planes(l)));
  std::vector<const std::uint8_t*> planes(buffers.size(), nullptr);
  for (std::size_t p = 0; p < buffers.size(); ++p) {
    // Only planes the converter reads get a buffer. The others stay empty, are never read, and
    // reach the converter as null.
    if (writer.Converter().UsesPlane(static_cast<int>(p))) buffers[p] = Allocate(stripBytes);
  }
  const std::uint32_t perPlane =
      static_cast<std::uint32_t>((l.height + l.rowsPerStrip - 1) / l.rowsPerStrip);
  for (std::uint32_t s = 0; s < perPlane; ++s) {
    const std::uint32_t top = s * l.rowsPerStrip;
    const std::uint32_t bottom = std::min(l.height, top + l.rowsPerStrip);
    if (!WantsAny(sink, top, bottom)) continue;
    const std::uint64_t needed = (bottom - top) * rowBytes;
    for (std::size_t p = 0; p < buffers.size(); ++p) {
      if (!buffers[p].bytes) continue;
      // libtiff numbers separate strips plane by plane. With height 100 and rowsPerStrip 32,
      // perPlane is 4, so strip 1 of plane 2 is number 9.
      const std::uint32_t strip = static_cast<std::uint32_t>(p) * perPlane + s;
      file.ClearError();
      const tmsize_t got = TIFFReadEncodedStrip(t, strip, buffers[p].bytes.get(), buffers[p].size);
      // The last strip may hold fewer rows: 100 - 96 = 4 in the example above. A read shorter than
      // its rows need is refused, so that no unread bytes are converted.
      if (got < 0 || static_cast<std::uint64_t>(got) < needed) {
        file.Fail("strip " + std::to_string(strip) + " cannot be read");
      }
      file.RethrowSourceFailure();
    }
    for (std::uint32_t y = top; y < bottom; ++y) {
      if (!sink.Wants(y)) continue;
      for (std::size_t p = 0; p < buffers.size(); ++p) {
        planes[p] = buffers[p].bytes ? buffers[p].bytes.get() + (y - top) * rowBytes : nullptr;
      }
      writer.Write(planes.data(), y, 0, l.width);
    }
  }
}

void Tiles(TiffFile& file, const TiffLayout& l, RowSink& sink) {
  TIFF* t = file.Handle();
  const std::uint64_t tileBytes = UnitBytes(file, l);
  file.ClearError();
  const std::uint64_t rowBytes = TIFFTileRowSize64(t);
  // Every tile row's offset, (y - top) * rowBytes, must lie inside the tile buffer.
  if (rowBytes == 0 || rowBytes * l.tileHeight > tileBytes) {
    file.Fail("the size of a tile row cannot be computed");
  }
  RunWriter writer(l, sink);
  std::vector<Buffer> buffers(static_cast<std::size_t>(Planes(l)));
  std::vector<const std::uint8_t*> planes(buffers.size(), nullptr);
  for (std::size_t p = 0; p < buffers.size(); ++p) {
    if (writer.Converter().UsesPlane(static_cast<int>(p))) buffers[p] = Allocate(tileBytes);
  }
  for (std::uint32_t top = 0; top < l.height; top += l.tileHeight) {
    const std::uint32_t bottom = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(l.height, std::uint64_t{top} + l.tileHeight));
    if (!WantsAny(sink, top, bottom)) continue;
    for (std::uint32_t left = 0; left < l.width; left += l.tileWidth) {
      // Tiles in the last column may stick out past the picture. With width 1000 and tileWidth
      // 256, the tile at left 768 gives only 232 pixels per row.
      const std::uint32_t n = std::min(l.tileWidth, l.width - left);
      for (std::size_t p = 0; p < buffers.size(); ++p) {
        if (!buffers[p].bytes) continue;
        const std::uint32_t tile = TIFFComputeTile(t, left, top, 0, static_cast<std::uint16_t>(p));
        file.ClearError();
        if (TIFFReadEncodedTile(t, tile, buffers[p].bytes.get(), buffers[p].size) < 0) {
          file.Fail("tile " + std::to_string(tile) + " cannot be read");
        }
        file.RethrowSourceFailure();
      }
      // The sink receives each row piecewise, one run per tile column, at x = left.
      for (std::uint32_t y = top; y < bottom; ++y) {
        if (!sink.Wants(y)) continue;
        for (std::size_t p = 0; p < buffers.size(); ++p) {
          planes[p] = buffers[p].bytes ? buffers[p].bytes.get() + (y - top) * rowBytes : nullptr;
        }
        writer.Write(planes.data(), y, left, n);
      }
      // Both breaks leave the loop before left or top could wrap.
      if (l.width - left <= l.tileWidth) break;
    }
    if (l.height - top <= l.tileHeight) break;
  }
}

}  // namespace

// Counts a strip, tile or scanline buffer for each plane, plus 14 bytes per pixel of the longest
// run: 4 for the colour and 2 for each of the general path's 5 unpacked samples.
std::uint64_t WorkingBytes(TiffFile& file, const TiffLayout& l) {
  const std::uint64_t units =
      l.tiled || l.separatePlanes ? static_cast<std::uint64_t>(Planes(l)) : 1;
  const std::uint64_t runPixels = l.tiled ? l.tileWidth : l.width;
  // The colour row, and the general conversion's unpacked samples.
  const std::uint64_t conversion = runPixels * (4 + 5 * 2);
  return UnitBytes(file, l) * units + conversion;
}

void ReadRows(TiffFile& file, const TiffLayout& l, RowSink& sink) {
  if (l.tiled) return Tiles(file, l, sink);
  if (l.separatePlanes) return SeparateStrips(file, l, sink);
  ChunkyStrips(file, l, sink);
}

}  // namespace loader::tiff
