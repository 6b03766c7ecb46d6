// A libtiff writer into memory for the tests' TIFF files.
#include "tests/support/tiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

// The buffer that libtiff's client procedures reach through the handle. `position` is where the
// next Read or Write starts. It may lie past the end after a seek, and Write then grows `bytes` to
// reach it.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::uint64_t position = 0;
};

// Copies at most `size` bytes from `position` and fewer near the end, returning how many. For
// example, with 10 bytes, position 8 and size 4, it copies 2 and leaves position at 10. At or past
// the end it returns 0.
tsize_t Read(thandle_t h, tdata_t buffer, tsize_t size) {
  auto& f = *static_cast<MemoryFile*>(h);
  if (f.position >= f.bytes.size()) return 0;
  const std::size_t n = std::min<std::size_t>(
      static_cast<std::size_t>(size), f.bytes.size() - static_cast<std::size_t>(f.position));
  std::memcpy(buffer, f.bytes.data() + f.position, n);
  f.position += n;
  return static_cast<tsize_t>(n);
}

// Grows the vector until [position, position + size) fits, zero-filling any gap a seek left, then
// overwrites that range. For example, 100 bytes, position 96 and size 8 resize to 104. It reports
// all `size` bytes as written.
tsize_t Write(thandle_t h, tdata_t buffer, tsize_t size) {
  auto& f = *static_cast<MemoryFile*>(h);
  const std::size_t end = static_cast<std::size_t>(f.position) + static_cast<std::size_t>(size);
  if (f.bytes.size() < end) f.bytes.resize(end);
  std::memcpy(f.bytes.data() + f.position, buffer, static_cast<std::size_t>(size));
  f.position = end;
  return size;
}

// Moves `position` without bounds checks and returns it. A position past the end is allowed,
// because a later Write fills up to it.
toff_t Seek(thandle_t h, toff_t offset, int whence) {
  auto& f = *static_cast<MemoryFile*>(h);
  if (whence == SEEK_SET) f.position = offset;
  if (whence == SEEK_CUR) f.position += offset;
  if (whence == SEEK_END) f.position = f.bytes.size() + offset;
  return f.position;
}

// Close has nothing to release, because the bytes belong to EncodeTiff's local MemoryFile. Map
// returns 0 so libtiff does not memory-map the buffer.
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

// Turns a zero or false libtiff result into an exception naming the step, which EncodeTiff catches
// to close the handle before rethrowing.
void Check(int ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("libtiff failed to write: ") + what);
}

// Packs the samples of one row of one plane (or of all planes for chunky pixels).
std::vector<std::uint8_t> PackRow(const TiffPicture& p, std::uint32_t y, std::uint32_t x0,
                                  std::uint32_t count, int plane, std::size_t bytes) {
  // Starts zeroed because samples narrower than a byte are ORed in.
  std::vector<std::uint8_t> row(bytes, 0);
  // With chunky pixels every sample of a pixel is packed in order. With separate planes each pixel
  // gives only the sample numbered `plane`.
  const int perPixel = p.separatePlanes ? 1 : p.samples;
  std::uint64_t bit = 0;
  for (std::uint32_t x = x0; x < x0 + count; ++x) {
    for (int s = 0; s < perPixel; ++s) {
      const int sample = p.separatePlanes ? plane : s;
      // Tiles beyond the picture's edge repeat the edge, which keeps JPEG from ringing there.
      const std::size_t cx = std::min(x, p.width - 1), cy = std::min(y, p.height - 1);
      // Index into the row-major, chunky `values`. For example, width 4, 3 samples, pixel (1, 2)
      // and sample 2 give (2*4+1)*3+2 = 29.
      const std::uint32_t v = p.values[(cy * p.width + cx) * static_cast<std::size_t>(p.samples) +
                                       static_cast<std::size_t>(sample)];
      // 16-bit samples are copied in the host's byte order.
      if (p.bits == 16) {
        const std::uint16_t v16 = static_cast<std::uint16_t>(v);
        std::memcpy(&row[bit / 8], &v16, 2);
      } else if (p.bits == 8) {
        row[bit / 8] = static_cast<std::uint8_t>(v);
      } else {
        // Packs from the most significant bit. With 2 bits at bit 6 the shift is 8-2-6 = 0, the
        // byte's lowest two bits. Each sample stays within one byte when `bits` divides 8.
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - p.bits - static_cast<int>(bit % 8)));
      }
      // The bit offset runs on across pixels. Each row starts again at bit 0, which keeps every
      // row byte-aligned.
      bit += static_cast<std::uint64_t>(p.bits);
    }
  }
  return row;
}

// All tags are set before TIFFTileRowSize64 or TIFFScanlineSize64 is asked, since libtiff derives
// those sizes from width, bits, samples and planar configuration.
void WriteOne(TIFF* t, const TiffPicture& p) {
  Check(TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width), "width");
  Check(TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height), "height");
  Check(TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, p.bits), "bits");
  Check(TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, p.samples), "samples");
  // Unsigned samples get no SampleFormat tag at all.
  if (p.sampleFormat != SAMPLEFORMAT_UINT) {
    Check(TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, p.sampleFormat), "sample format");
  }
  Check(TIFFSetField(t, TIFFTAG_COMPRESSION, p.compression), "compression");
  Check(TIFFSetField(t, TIFFTAG_PLANARCONFIG,
                     p.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG),
        "planar");
  Check(TIFFSetField(t, TIFFTAG_ORIENTATION, p.orientation), "orientation");
  Check(TIFFSetField(t, TIFFTAG_FILLORDER, p.fillOrder), "fill order");
  if (p.subfileType) Check(TIFFSetField(t, TIFFTAG_SUBFILETYPE, p.subfileType), "subfile type");
  if (!p.extraSamples.empty()) {
    Check(TIFFSetField(t, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(p.extraSamples.size()),
                       p.extraSamples.data()),
          "extra samples");
  }
  // With JPEGCOLORMODE_RGB, libtiff takes the RGB rows given here and converts them to YCbCr
  // itself.
  if (p.compression == COMPRESSION_JPEG && p.jpegYCbCr) {
    Check(TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR), "photometric");
    Check(TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB), "colour mode");
  } else {
    Check(TIFFSetField(t, TIFFTAG_PHOTOMETRIC, p.photometric), "photometric");
  }
  if (p.compression == COMPRESSION_JPEG) {
    // JPEG quality is a codec tag, usable only once the compression is set to JPEG above.
    Check(TIFFSetField(t, TIFFTAG_JPEGQUALITY, p.jpegQuality), "quality");
  }
  // Three consecutive tables of 2^bits entries each. For example, bits 4 gives n = 16: red 0-15,
  // green 16-31, blue 32-47.
  if (!p.palette.empty()) {
    const std::size_t n = std::size_t{1} << p.bits;
    std::vector<std::uint16_t> map = p.palette;
    Check(TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n),
          "palette");
  }
  // The offsets start as zeros. libtiff writes the next `subIfds` directories as this one's
  // SubIFDs and fills them in.
  if (p.subIfds > 0) {
    std::vector<std::uint64_t> offsets(static_cast<std::size_t>(p.subIfds), 0);
    Check(TIFFSetField(t, TIFFTAG_SUBIFD, static_cast<std::uint16_t>(p.subIfds), offsets.data()),
          "SubIFDs");
  }
  // With separate planes each sample is written in its own pass.
  const int planes = p.separatePlanes ? p.samples : 1;
  if (p.tileSide) {
    Check(TIFFSetField(t, TIFFTAG_TILEWIDTH, p.tileSide), "tile width");
    Check(TIFFSetField(t, TIFFTAG_TILELENGTH, p.tileSide), "tile length");
    const std::size_t rowBytes = static_cast<std::size_t>(TIFFTileRowSize64(t));
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize64(t)));
    for (int plane = 0; plane < planes; ++plane) {
      for (std::uint32_t ty = 0; ty < p.height; ty += p.tileSide) {
        for (std::uint32_t tx = 0; tx < p.width; tx += p.tileSide) {
          // Every tile row is written in full. Rows and columns beyond the picture come from
          // PackRow's edge clamping.
          for (std::uint32_t r = 0; r < p.tileSide; ++r) {
            const auto row = PackRow(p, ty + r, tx, p.tileSide, plane, rowBytes);
            std::memcpy(tile.data() + r * rowBytes, row.data(), rowBytes);
          }
          // TIFFWriteTile returns -1 on failure, hence the comparison.
          Check(TIFFWriteTile(t, tile.data(), tx, ty, 0, static_cast<std::uint16_t>(plane)) >= 0,
                "tile");
        }
      }
    }
  } else {
    // A `rowsPerStrip` of 0 puts the whole picture in one strip.
    Check(TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip ? p.rowsPerStrip : p.height),
          "rows per strip");
    const std::size_t rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(t));
    for (int plane = 0; plane < planes; ++plane) {
      for (std::uint32_t y = 0; y < p.height; ++y) {
        auto row = PackRow(p, y, 0, p.width, plane, rowBytes);
        // Rows go in ascending order, plane after plane, the sequential order libtiff's scanline
        // interface expects.
        Check(TIFFWriteScanline(t, row.data(), y, static_cast<std::uint16_t>(plane)) >= 0, "row");
      }
    }
  }
  // Ends this picture's directory so that the next picture starts a new one.
  Check(TIFFWriteDirectory(t), "directory");
}

}  // namespace

std::vector<std::uint8_t> EncodeTiff(const std::vector<TiffPicture>& pictures, bool bigTiff) {
  MemoryFile file;
  // libtiff warns about the legacy Deflate code, which the tests write on purpose.
  TIFFSetWarningHandler(nullptr);
  TIFF* t = TIFFClientOpen("test", bigTiff ? "w8" : "w", &file, Read, Write, Seek, Close, Size, Map,
                           Unmap);
  Check(t != nullptr, "open");
  // The handle points at the local `file`, so it is closed on every path before `file` goes away.
  try {
    for (const TiffPicture& p : pictures) WriteOne(t, p);
  } catch (...) {
    TIFFClose(t);
    throw;
  }
  // The bytes are read only after TIFFClose, which flushes anything libtiff still holds.
  TIFFClose(t);
  return file.bytes;
}

}  // namespace testsupport
