// PNG pictures: every variant of the writer's table pixel by pixel against the independently
// computed expectation, every prefix of every sample, the formulas over their whole range, and
// the errors of damaged files and of the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "loader/picture_allocation.h"
#include "loader/pixel_formulas.h"
#include "tests/loader/loader_test_support.h"
#include "tests/support/png_writer.h"

namespace {

using loadertest::Bytes;
using loadertest::LoadBytes;
using loadertest::LoadError;
using testsupport::PngColour;
using testsupport::PngPicture;

const std::string kNotValidPrefix = "PNG image is not valid: ";

bool IsPngLoadError(const std::string& text) {
  return text == "Stream read error" || text.rfind(kNotValidPrefix, 0) == 0;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The file with IHDR's width and height replaced and its CRC made right again.
Bytes WithDimensions(Bytes file, std::uint32_t width, std::uint32_t height) {
  constexpr std::size_t kIhdrType = 12, kIhdrData = 16, kIhdrCrc = 29;
  Put32(file, kIhdrData, width);
  Put32(file, kIhdrData + 4, height);
  Put32(file, kIhdrCrc, Crc32(file.data() + kIhdrType, 4 + 13));
  return file;
}

TEST(PngDecoder, EveryVariantGivesTheExpectedPixels) {
  for (const testsupport::PngSample& s : testsupport::PngSamples()) {
    SCOPED_TRACE(s.name);
    const gfx::Bitmap expected = testsupport::ExpectedPixels(s.picture);
    gfx::Bitmap loaded;
    ASSERT_NO_THROW(loaded = LoadBytes(s.file));
    ASSERT_EQ(loaded.Dimensions(), expected.Dimensions());
    for (int y = 0; y < expected.Height(); ++y) {
      for (int x = 0; x < expected.Width(); ++x) {
        ASSERT_EQ(loaded.Pixel(x, y), expected.Pixel(x, y)) << "at " << x << ", " << y;
      }
    }
  }
}

TEST(PngDecoder, EveryPrefixLoadsWholeOrFailsWithOneOfTheTexts) {
  for (const testsupport::PngSample& s : testsupport::PngSamples()) {
    const gfx::Bitmap expected = testsupport::ExpectedPixels(s.picture);
    for (std::size_t n = 1; n < s.file.size(); ++n) {
      const std::span<const std::uint8_t> prefix(s.file.data(), n);
      try {
        // A prefix may lack only what follows the pixels (IEND); then it is the whole picture.
        EXPECT_TRUE(loadertest::SamePixels(LoadBytes(prefix), expected)) << s.name << " " << n;
      } catch (const gfx::GraphicsError& e) {
        EXPECT_TRUE(IsPngLoadError(e.what())) << s.name << " " << n << ": " << e.what();
      }
    }
  }
}

TEST(PngDecoder, FormulasHoldOverTheirWholeRange) {
  for (std::uint32_t v = 0; v <= 65535; ++v) {
    ASSERT_EQ(loader::Widen16(v), std::lround(v * 255.0 / 65535)) << v;
  }
  for (std::uint32_t a = 0; a <= 255; ++a) {
    for (std::uint32_t c = 0; c <= 255; ++c) {
      ASSERT_EQ(loader::OverWhite8(c, a), std::lround((c * a + 255.0 * (255 - a)) / 255));
    }
  }
  // 16-bit alpha: a grid through the range with the values beside the extremes.
  for (std::uint32_t a : {0u, 1u, 2u, 127u, 128u, 32767u, 32768u, 65533u, 65534u, 65535u}) {
    for (std::uint32_t c = 0; c <= 65535; c += 7) {
      const double exact = (c * double(a) + 65535.0 * (65535 - a)) * 255 / (65535.0 * 65535);
      ASSERT_EQ(loader::OverWhite16(c, a), std::lround(exact)) << c << " " << a;
    }
  }
}

TEST(PngDecoder, TransparentPixelsBecomeWhitePaper) {
  // A black line on a fully transparent background, as a plot exported with no background.
  PngPicture plot;
  plot.width = 4;
  plot.height = 1;
  plot.colour = PngColour::kRgbAlpha;
  plot.samples = {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 128, 255, 0, 0, 0};
  const gfx::Bitmap loaded = LoadBytes(testsupport::EncodePng(plot));
  EXPECT_EQ(loaded.Pixel(0, 0), gfx::clWhite);
  EXPECT_EQ(loaded.Pixel(1, 0), gfx::clBlack);
  EXPECT_EQ(loaded.Pixel(2, 0), gfx::MakeColour(127, 127, 127));
  EXPECT_EQ(loaded.Pixel(3, 0), gfx::clWhite);
}

TEST(PngDecoder, DamagedFilesAndPaletteIndicesBeyondThePalette) {
  const Bytes good =
      testsupport::EncodePng(testsupport::SamplePngPicture(5, 4, PngColour::kRgb, 8));
  Bytes badCrc = good;
  badCrc[20] ^= 1;  // inside IHDR
  Bytes badSignature = good;
  badSignature[9] ^= 0x40;  // the IHDR length, so the signature check passes and the chunk fails
  Bytes badData = good;
  badData[good.size() - 20] ^= 0xFF;  // inside the compressed pixels

  PngPicture beyond = testsupport::SamplePngPicture(5, 4, PngColour::kPalette, 8);
  beyond.palette.resize(10);
  for (auto& s : beyond.samples) s %= 10;
  beyond.samples[7] = 10;

  struct Case {
    const char* what;
    Bytes file;
    std::string error;
  };
  const Case cases[] = {
      {"IHDR CRC", badCrc, kNotValidPrefix + "invalid chunk checksum"},
      {"zero width", WithDimensions(good, 0, 4), kNotValidPrefix + "invalid image width"},
      {"palette index", testsupport::EncodePng(beyond),
       kNotValidPrefix + "invalid palette (PLTE) index"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.file), c.error) << c.what;
  EXPECT_TRUE(IsPngLoadError(LoadError(badSignature)));
  EXPECT_TRUE(IsPngLoadError(LoadError(badData))) << LoadError(badData);
}

// Large pictures convert their rows on a second thread; small ones cannot show its faults.
TEST(PngDecoder, LargePicturesKeepTheirPixelsAndTheirFirstError) {
  constexpr int kWidth = 2048, kHeight = 2050;
  for (const PngColour colour : {PngColour::kRgb, PngColour::kGrey, PngColour::kPalette}) {
    const PngPicture picture = testsupport::SamplePngPicture(kWidth, kHeight, colour, 8);
    EXPECT_TRUE(loadertest::SamePixels(LoadBytes(testsupport::EncodePng(picture)),
                                       testsupport::ExpectedPixels(picture)))
        << static_cast<int>(colour);
  }

  // An index beyond the palette three rows before the end, in a file cut inside its last row:
  // the bad row comes first, so its error is the one reported.
  PngPicture beyond = testsupport::SamplePngPicture(kWidth, kHeight, PngColour::kPalette, 8);
  beyond.palette.resize(10);
  for (auto& s : beyond.samples) s %= 10;
  beyond.samples[std::size_t{kHeight - 3} * kWidth + 5] = 10;
  const Bytes file = testsupport::EncodePng(beyond);
  const std::string paletteError = kNotValidPrefix + "invalid palette (PLTE) index";
  EXPECT_EQ(LoadError(file), paletteError);
  EXPECT_EQ(LoadError(std::span(file.data(), file.size() - 60)), paletteError);
}

TEST(PngDecoder, PixelLimitAndMemoryAreCheckedFromTheHeader) {
  // A 1 x 1 picture whose header claims 40000 x 40000: refused before any pixel is read.
  const Bytes huge = WithDimensions(
      testsupport::EncodePng(testsupport::SamplePngPicture(1, 1, PngColour::kGrey, 8)), 40000,
      40000);
  EXPECT_EQ(LoadError(huge), "Bitmap image is not valid");
  loader::LoadLimits unlimited = loadertest::WithAvailableMemory(std::uint64_t{1} << 30);
  unlimited.pixelLimit = std::uint64_t{1} << 40;
  EXPECT_EQ(LoadError(huge, unlimited), "Out of memory");

  const Bytes small =
      testsupport::EncodePng(testsupport::SamplePngPicture(6, 5, PngColour::kRgb, 8));
  const std::uint64_t needed = loader::LoadedPictureBytes(6, 5);
  EXPECT_EQ(LoadError(small, loadertest::WithAvailableMemory(needed - 1)), "Out of memory");
  EXPECT_EQ(LoadError(small, loadertest::WithAvailableMemory(needed)), "loaded");
}

}  // namespace
