// Writing TIFF files for tests with libtiff's own writer, from samples given as numbers.
//
// A TiffPicture lists every sample as stored (row-major, chunky order, width x height x samples
// values of `bits` bits each), so a test states the numbers and the reader's result is checked
// against formulas rather than against another reader.
#pragma once

#include <tiff.h>

#include <cstdint>
#include <vector>

namespace testsupport {

struct TiffPicture {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int bits = 8;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  int samples = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t compression = COMPRESSION_NONE;
  bool separatePlanes = false;
  std::uint32_t tileSide = 0;      // 0: strips
  std::uint32_t rowsPerStrip = 0;  // strips; 0: the whole picture in one strip
  std::uint16_t orientation = 1;
  std::vector<std::uint16_t> extraSamples;  // EXTRASAMPLE_* of each sample after the colour
  std::uint32_t subfileType = 0;            // FILETYPE_* bits
  int subIfds = 0;  // how many of the pictures that follow become this one's SubIFDs
  int jpegQuality = 95;
  bool jpegYCbCr = false;  // JPEG: store as subsampled YCbCr (samples are still given as RGB)
  std::uint16_t fillOrder = FILLORDER_MSB2LSB;
  std::vector<std::uint16_t> palette;  // red entries, then green, then blue: 3 << bits values
  std::vector<std::uint32_t> values;   // the samples
};

// The file holding the pictures as consecutive directories (SubIFDs where asked).
std::vector<std::uint8_t> EncodeTiff(const std::vector<TiffPicture>& pictures,
                                     bool bigTiff = false);

}  // namespace testsupport
