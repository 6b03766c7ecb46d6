// Tests of the TIFF decoder: every variant of the sample table pixel by pixel, rows of 1 to 17
// pixels at every depth below a byte, every prefix of every sample, the checks made before
// decoding, and pages with their thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "loader/picture_loader.h"
#include "tests/loader/loader_test_support.h"
#include "tests/support/bmp_samples.h"
#include "tests/support/same_pixels.h"
#include "tests/support/tiff_samples.h"
#include "tests/support/tiff_writer.h"

namespace {

using loadertest::Bytes;
using loadertest::LoadBytes;
using loadertest::LoadError;
using loadertest::Set16;
using loadertest::Set32;
using testsupport::ErrorOf;
using testsupport::SamePixels;
using testsupport::TiffPicture;

const std::string kReadError = "Stream read error";
const std::string kNotValid = "TIFF image is not valid: ";

// The value field of the first entry of `tag` in the first directory of a little-endian
// classic TIFF file, so that a test can damage one field of a file libtiff wrote.
std::size_t TagValueAt(const Bytes& f, std::uint16_t tag) {
  const auto get16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(f[at] | (f[at + 1] << 8));
  };
  const auto get32 = [&](std::size_t at) { return get16(at) | (get16(at + 2) << 16); };
  const std::size_t ifd = get32(4);
  const std::uint32_t count = get16(ifd);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (get16(entry) == tag) return entry + 8;
  }
  throw std::runtime_error("no such tag");
}

// An 8 x 4 page of one colour.
TiffPicture FlatPage() {
  return testsupport::RgbTiffPage(gfx::Bitmap(8, 4, gfx::MakeColour(10, 20, 30)));
}

TEST(TiffDecoder, EveryVariantGivesItsPicture) {
  for (const auto& s : testsupport::TiffSamples()) {
    SCOPED_TRACE(s.name);
    gfx::Bitmap loaded;
    ASSERT_EQ(ErrorOf([&] { loaded = LoadBytes(s.file); }), "loaded");
    EXPECT_TRUE(SamePixels(loaded, s.picture, s.tolerance));
  }
}

// Rows of 1 to 17 pixels at every depth that packs several pixels into a byte, and of 8-bit
// grey and RGB: whole bytes, a last byte the row ends inside, and rows shorter than one byte.
TEST(TiffDecoder, EveryRowWidthFromOneToSeventeenPixelsGivesItsPicture) {
  struct Depth {
    int bits;
    int samples;
    std::uint16_t photometric;
  };
  for (const Depth d : {Depth{1, 1, PHOTOMETRIC_MINISWHITE}, Depth{2, 1, PHOTOMETRIC_MINISBLACK},
                        Depth{4, 1, PHOTOMETRIC_MINISWHITE}, Depth{8, 1, PHOTOMETRIC_MINISBLACK},
                        Depth{8, 3, PHOTOMETRIC_RGB}}) {
    for (std::uint32_t width = 1; width <= 17; ++width) {
      SCOPED_TRACE(std::to_string(d.samples) + " x " + std::to_string(d.bits) + " bits, " +
                   std::to_string(width) + " pixels a row");
      testsupport::TiffPicture p;
      p.width = width;
      p.height = 3;
      p.bits = d.bits;
      p.samples = d.samples;
      p.photometric = d.photometric;
      p.values = testsupport::SampleValues(
          std::size_t{width} * p.height * static_cast<std::size_t>(d.samples), d.bits, width);
      gfx::Bitmap loaded;
      ASSERT_EQ(ErrorOf([&] { loaded = LoadBytes(testsupport::EncodeTiff({p})); }), "loaded");
      EXPECT_TRUE(SamePixels(loaded, testsupport::ExpectedTiffPicture(p), 0));
    }
  }
}

TEST(TiffDecoder, EveryPrefixLoadsOrFailsWithOneOfTheTexts) {
  for (const auto& s : testsupport::TiffSamples()) {
    for (std::size_t length = 0; length < s.file.size(); ++length) {
      SCOPED_TRACE(s.name + " cut to " + std::to_string(length) + " bytes");
      const Bytes prefix(s.file.begin(), s.file.begin() + static_cast<std::ptrdiff_t>(length));
      gfx::Bitmap loaded;
      const std::string outcome = ErrorOf([&] { loaded = LoadBytes(prefix); });
      if (length == 0) {
        EXPECT_TRUE(outcome == "loaded" && loaded.Empty()) << outcome;
      } else if (outcome == "loaded") {
        EXPECT_EQ(loaded.Dimensions(), s.picture.Dimensions());
      } else if (outcome != kReadError) {
        EXPECT_EQ(outcome.rfind(kNotValid, 0), 0u) << outcome;
        EXPECT_GT(outcome.size(), kNotValid.size()) << "no reason given";
      }
    }
  }
}

// An uncompressed 6 x 4 grey file with its directory before its pixels, as many scanners
// write it, so that cutting it anywhere in the pixels leaves the directory whole.
Bytes DirectoryFirst() {
  Bytes f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const std::uint32_t width = 6, height = 4, entries = 9;
  const std::uint32_t pixelsAt = 8 + 2 + 12 * entries + 4;
  const std::vector<std::array<std::uint32_t, 3>> tags = {
      // tag, type (3 short, 4 long), value
      {TIFFTAG_IMAGEWIDTH, 4, width},
      {TIFFTAG_IMAGELENGTH, 4, height},
      {TIFFTAG_BITSPERSAMPLE, 3, 8},
      {TIFFTAG_COMPRESSION, 3, COMPRESSION_NONE},
      {TIFFTAG_PHOTOMETRIC, 3, 1},
      {TIFFTAG_STRIPOFFSETS, 4, pixelsAt},
      {TIFFTAG_SAMPLESPERPIXEL, 3, 1},
      {TIFFTAG_ROWSPERSTRIP, 4, height},
      {TIFFTAG_STRIPBYTECOUNTS, 4, width * height}};
  const auto put16 = [&](std::uint32_t v) {
    f.push_back(static_cast<std::uint8_t>(v));
    f.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(entries);
  for (const auto& [tag, type, value] : tags) {
    put16(tag);
    put16(type);
    put16(1);
    put16(0);
    put16(value & 0xFFFF);
    put16(value >> 16);
  }
  put16(0);
  put16(0);
  for (std::uint32_t i = 0; i < width * height; ++i) f.push_back(static_cast<std::uint8_t>(i * 10));
  return f;
}

TEST(TiffDecoder, AFileCutInsideItsPixelsIsAStreamReadError) {
  const Bytes f = DirectoryFirst();
  const gfx::Bitmap loaded = LoadBytes(f);
  ASSERT_EQ(loaded.Dimensions(), gfx::Size(6, 4));
  EXPECT_EQ(loaded.Pixel(5, 3), 0xE6E6E6u);
  for (std::size_t length = f.size() - 24; length < f.size(); ++length) {
    EXPECT_EQ(LoadError(Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(length))),
              kReadError)
        << length;
  }
}

TEST(TiffDecoder, RefusesCompressionsOutsideTheListFromTheTag) {
  // libtiff here decodes Zstandard and LZMA, but we accept only the listed codecs.
  for (const std::uint16_t codec : {COMPRESSION_ZSTD, COMPRESSION_LZMA}) {
    TiffPicture p = FlatPage();
    p.compression = codec;
    EXPECT_EQ(LoadError(testsupport::EncodeTiff({p})),
              kNotValid + "compression " + std::to_string(codec) + " is not supported");
  }
  Bytes f = testsupport::EncodeTiff({FlatPage()});
  Set16(f, TagValueAt(f, TIFFTAG_COMPRESSION), 34712);
  EXPECT_EQ(LoadError(f), kNotValid + "compression 34712 is not supported");
}

TEST(TiffDecoder, ChecksBeforeDecoding) {
  TiffPicture grey = FlatPage();
  grey.samples = 1;
  grey.photometric = PHOTOMETRIC_MINISBLACK;
  grey.values.resize(32);
  // One sample per pixel, so that BitsPerSample is held in its directory entry.
  const Bytes valid = testsupport::EncodeTiff({grey});
  const auto patched = [&](std::uint16_t tag, std::uint32_t value, bool wide) {
    Bytes f = valid;
    (wide ? Set32 : Set16)(f, TagValueAt(f, tag), value);
    return f;
  };
  TiffPicture signedSamples = FlatPage();
  signedSamples.sampleFormat = SAMPLEFORMAT_INT;
  struct Case {
    const char* what;
    Bytes file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a strip running past the end", patched(TIFFTAG_STRIPBYTECOUNTS, 1000, true), kReadError},
      {"a strip starting past the end", patched(TIFFTAG_STRIPOFFSETS, 5000, true), kReadError},
      {"signed samples", testsupport::EncodeTiff({signedSamples}),
       kNotValid + "sample format 2 is not supported"},
      {"CIE L*a*b*", patched(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CIELAB, false),
       kNotValid + "photometric 8 is not supported"},
      {"12-bit samples", patched(TIFFTAG_BITSPERSAMPLE, 12, false),
       kNotValid + "12 bits per sample are not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadError(c.file), c.error);
  }
}

TEST(TiffDecoder, PixelLimitAndMemoryAreCheckedFromTheHeader) {
  const Bytes f = testsupport::EncodeTiff({FlatPage()});
  loader::LoadLimits tight;
  tight.pixelLimit = 31;
  EXPECT_EQ(LoadError(f, tight), "Bitmap image is not valid");
  loader::LoadLimits small;
  small.availableMemory = [] { return std::uint64_t{100}; };
  EXPECT_EQ(LoadError(f, small), "Out of memory");
  loader::LoadLimits exact;
  exact.pixelLimit = 32;
  EXPECT_EQ(LoadError(f, exact), "loaded");
}

}  // namespace
