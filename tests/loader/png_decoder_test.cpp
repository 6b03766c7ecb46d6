// PNG pictures: every variant of the writer's table pixel by pixel against the independently
// computed expectation, every prefix of every sample, the formulas over their whole range, and
// the errors of damaged files and of the limits.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "loader/picture_allocation.h"
#include "loader/pixel_formulas.h"
#include "loader/png_decoder.h"
#include "tests/loader/loader_test_support.h"
#include "tests/support/bmp_samples.h"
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

// A chunk of a PNG file: its type and data; its length and checksum follow from them.
struct Chunk {
  std::string type;
  Bytes data;
  bool Critical() const { return (type[0] & 0x20) == 0; }
};

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkFrameBytes = 12;  // length, type and checksum

std::vector<Chunk> ChunksOf(const Bytes& file) {
  std::vector<Chunk> chunks;
  for (std::size_t at = kSignatureBytes; at + kChunkFrameBytes <= file.size();) {
    const std::size_t length =
        (std::size_t{file[at]} << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
    const auto data = file.begin() + static_cast<long>(at + 8);
    chunks.push_back({std::string(file.begin() + static_cast<long>(at + 4), data),
                      Bytes(data, data + static_cast<long>(length))});
    at += kChunkFrameBytes + length;
  }
  return chunks;
}

// The PNG file of `chunks`, each with its right checksum.
Bytes FileOf(const std::vector<Chunk>& chunks) {
  Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (const Chunk& c : chunks) {
    const std::size_t at = file.size();
    file.resize(at + 4);
    Put32(file, at, static_cast<std::uint32_t>(c.data.size()));
    file.insert(file.end(), c.type.begin(), c.type.end());
    file.insert(file.end(), c.data.begin(), c.data.end());
    file.resize(file.size() + 4);
    Put32(file, file.size() - 4, Crc32(file.data() + at + 4, 4 + c.data.size()));
  }
  return file;
}

// The chunks with the image data split into `pieces` IDAT chunks.
std::vector<Chunk> WithIdatSplit(const std::vector<Chunk>& chunks, std::size_t pieces) {
  std::vector<Chunk> out;
  for (const Chunk& c : chunks) {
    if (c.type != "IDAT") {
      out.push_back(c);
      continue;
    }
    const std::size_t step = (c.data.size() + pieces - 1) / pieces;
    for (std::size_t from = 0; from < c.data.size(); from += step) {
      const auto first = c.data.begin() + static_cast<long>(from);
      out.push_back(
          {"IDAT", Bytes(first, first + static_cast<long>(std::min(step, c.data.size() - from)))});
    }
  }
  return out;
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

// Pictures that are not interlaced and fit their rows into their own memory inflate at once:
// every kind of sample under each row filter alone and under the encoder's choice per row.
TEST(PngDecoder, PicturesInflatedAtOnceGiveTheExpectedPixelsUnderEveryFilter) {
  const int filters[] = {SPNG_FILTER_CHOICE_NONE, SPNG_FILTER_CHOICE_SUB,   SPNG_FILTER_CHOICE_UP,
                         SPNG_FILTER_CHOICE_AVG,  SPNG_FILTER_CHOICE_PAETH, SPNG_FILTER_CHOICE_ALL};
  int inflated = 0;
  for (const testsupport::PngSample& s : testsupport::PngSamples()) {
    if (s.picture.interlaced) continue;
    const bool fits = s.picture.bitDepth == 16 ? s.picture.colour == PngColour::kGrey
                                               : s.picture.colour != PngColour::kRgbAlpha;
    const gfx::Bitmap expected = testsupport::ExpectedPixels(s.picture);
    for (const int choice : filters) {
      SCOPED_TRACE(s.name + " filters " + std::to_string(choice));
      PngPicture picture = s.picture;
      picture.filters = choice;
      const Bytes file = testsupport::EncodePng(picture);
      loader::MemorySource source(file);
      const std::optional<gfx::Bitmap> loaded = loader::DecodePngAtOnce(source, {});
      ASSERT_EQ(loaded.has_value(), fits);
      if (loaded) {
        EXPECT_TRUE(loadertest::SamePixels(*loaded, expected));
        ++inflated;
      }
      EXPECT_TRUE(loadertest::SamePixels(LoadBytes(file), expected));
    }
  }
  EXPECT_GT(inflated, 100);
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

// A wrong checksum on any critical chunk fails the load and the preview, the last image data
// chunk and IEND included; one on an ancillary chunk only drops that chunk, as before the
// image data.
TEST(PngDecoder, EveryChunksChecksumIsCheckedUpToIend) {
  const PngPicture picture = testsupport::SamplePngPicture(7, 6, PngColour::kRgb, 8);
  const std::vector<Chunk> plain = ChunksOf(testsupport::EncodePng(picture));
  std::vector<Chunk> withText = WithIdatSplit(plain, 3);
  withText.insert(withText.end() - 1, Chunk{"tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}});
  const gfx::Bitmap expected = testsupport::ExpectedPixels(picture);
  for (const std::vector<Chunk>& chunks : {plain, withText}) {
    const Bytes file = FileOf(chunks);
    ASSERT_TRUE(loadertest::SamePixels(LoadBytes(file), expected));
    std::size_t crcAt = kSignatureBytes;
    for (const Chunk& c : chunks) {
      crcAt += kChunkFrameBytes + c.data.size();
      Bytes damaged = file;
      damaged[crcAt - 1] ^= 0x01;
      SCOPED_TRACE(c.type + " of " + std::to_string(chunks.size()) + " chunks");
      if (!c.Critical()) {
        EXPECT_TRUE(loadertest::SamePixels(LoadBytes(damaged), expected));
        continue;
      }
      const std::string error = kNotValidPrefix + "invalid chunk checksum";
      EXPECT_EQ(LoadError(damaged), error);
      loader::MemorySource source(damaged);
      EXPECT_EQ(testsupport::ErrorOf([&] {
                  loader::PngThumbnail(source, {4, 4}, {}, 1 << 20);
                }),
                error);
    }
  }
}

// Like libpng-based readers and browsers, the picture stands once every row and the checksum
// of the last image data chunk are read: the file may lack what follows (IEND), or end inside
// it, but not inside the image data or its checksum.
TEST(PngDecoder, FileThatEndsAfterItsImageDataOpensWithoutIend) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    PngPicture picture = testsupport::SamplePngPicture(9, 7, PngColour::kRgb, 8);
    picture.interlaced = interlaced;
    std::vector<Chunk> chunks = WithIdatSplit(ChunksOf(testsupport::EncodePng(picture)), 2);
    ASSERT_EQ(chunks.back().type, "IEND");
    const Chunk text{"tEXt", {'T', 'i', 't', 'l', 'e', 0, 'p', 'a', 'g', 'e'}};
    chunks.insert(chunks.end() - 1, text);
    const Bytes file = FileOf(chunks);
    // The last IDAT chunk ends where the text chunk and IEND begin.
    const std::size_t imageDataEnd =
        file.size() - (kChunkFrameBytes + text.data.size()) - kChunkFrameBytes;
    const gfx::Bitmap expected = testsupport::ExpectedPixels(picture);
    for (std::size_t n = 1; n < file.size(); ++n) {
      const std::span<const std::uint8_t> prefix(file.data(), n);
      if (n >= imageDataEnd) {
        EXPECT_TRUE(loadertest::SamePixels(LoadBytes(prefix), expected)) << n;
      } else {
        EXPECT_EQ(LoadError(prefix), "Stream read error") << n;
      }
    }
  }
}

// The image data of `file` (one IDAT chunk, as the writer makes it) inflated: every row's
// filter type and bytes.
Bytes InflatedRows(const Bytes& file, std::size_t size) {
  for (const Chunk& c : ChunksOf(file)) {
    if (c.type != "IDAT") continue;
    Bytes rows(size);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    const libdeflate_result r =
        libdeflate_zlib_decompress(d, c.data.data(), c.data.size(), rows.data(), size, nullptr);
    libdeflate_free_decompressor(d);
    if (r == LIBDEFLATE_SUCCESS) return rows;
  }
  return {};
}

// The file with its image data replaced by `rows` compressed.
Bytes WithRows(const Bytes& file, const Bytes& rows) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  Bytes zlib(libdeflate_zlib_compress_bound(c, rows.size()));
  zlib.resize(libdeflate_zlib_compress(c, rows.data(), rows.size(), zlib.data(), zlib.size()));
  libdeflate_free_compressor(c);
  std::vector<Chunk> chunks = ChunksOf(file);
  for (Chunk& chunk : chunks) {
    if (chunk.type == "IDAT") chunk.data = zlib;
  }
  return FileOf(chunks);
}

// Damage inside the image data, or its rows short or long, meets libspng's own judgement.
TEST(PngDecoder, RowsThatAreDamagedShortOrLongMeetLibspngsJudgement) {
  const PngPicture picture = testsupport::SamplePngPicture(13, 7, PngColour::kRgb, 8);
  const Bytes file = testsupport::EncodePng(picture);
  const std::size_t rowBytes = 1 + 13 * 3;
  const Bytes rows = InflatedRows(file, 7 * rowBytes);
  ASSERT_FALSE(rows.empty());
  Bytes badFilter = rows;
  badFilter[3 * rowBytes] = 5;
  Bytes badLastFilter = rows;
  badLastFilter[6 * rowBytes] = 200;
  const Bytes shortRows(rows.begin(), rows.end() - 1);
  Bytes longRows = rows;
  longRows.push_back(0);
  EXPECT_EQ(LoadError(WithRows(file, badFilter)), kNotValidPrefix + "invalid scanline filter");
  EXPECT_EQ(LoadError(WithRows(file, badLastFilter)), kNotValidPrefix + "invalid scanline filter");
  EXPECT_EQ(LoadError(WithRows(file, shortRows)), kNotValidPrefix + "IDAT stream too short");
  // libspng reads no further than the last row; what follows is not looked at.
  EXPECT_TRUE(loadertest::SamePixels(LoadBytes(WithRows(file, longRows)),
                                     testsupport::ExpectedPixels(picture)));
}

// The chunks after the image data meet the same checks, with the same texts, whether the rows
// are inflated at once or decoded by libspng (as an interlaced picture's are).
TEST(PngDecoder, ChunksAfterTheImageDataMeetTheSameChecksEitherWay) {
  struct Case {
    const char* what;
    std::vector<Chunk> after;  // between the last IDAT chunk and IEND
    Bytes iend;
  };
  const Chunk text{"tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'}};
  const Case cases[] = {
      {"text", {text}, {}},
      {"unknown critical chunk", {Chunk{"CRIT", {1, 2}}}, {}},
      {"image data after other chunks", {text, Chunk{"IDAT", {1, 2, 3}}}, {}},
      {"second header", {Chunk{"IHDR", Bytes(13, 1)}}, {}},
      {"palette", {Chunk{"PLTE", {1, 2, 3}}}, {}},
      {"IEND with data", {}, {0}},
      {"unknown ancillary chunk", {Chunk{"abCd", {9}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string errors[2];
    for (const bool interlaced : {false, true}) {
      PngPicture picture = testsupport::SamplePngPicture(9, 7, PngColour::kRgb, 8);
      picture.interlaced = interlaced;
      std::vector<Chunk> chunks = ChunksOf(testsupport::EncodePng(picture));
      chunks.back().data = c.iend;
      chunks.insert(chunks.end() - 1, c.after.begin(), c.after.end());
      const Bytes file = FileOf(chunks);
      errors[interlaced] = LoadError(file);
      if (!interlaced) {
        loader::MemorySource source(file);
        EXPECT_EQ(testsupport::ErrorOf([&] {
                    if (!loader::DecodePngAtOnce(source, {})) throw gfx::GraphicsError("libspng");
                  }),
                  errors[0]);
      }
    }
    EXPECT_EQ(errors[0], errors[1]);
  }
}

// Large pictures convert their rows on a second thread; small ones cannot show its faults.
TEST(PngDecoder, LargePicturesKeepTheirPixelsAndTheirFirstError) {
  constexpr int kWidth = 2048, kHeight = 2050;
  // Their samples hardly compress: RGB's compressed data does not fit beside its rows and is
  // placed where the rows' inflating overtakes it.
  for (const PngColour colour : {PngColour::kRgb, PngColour::kGrey, PngColour::kPalette}) {
    const PngPicture picture = testsupport::SamplePngPicture(kWidth, kHeight, colour, 8);
    const Bytes file = testsupport::EncodePng(picture);
    const gfx::Bitmap expected = testsupport::ExpectedPixels(picture);
    EXPECT_TRUE(loadertest::SamePixels(LoadBytes(file), expected)) << static_cast<int>(colour);
    loader::MemorySource source(file);
    const std::optional<gfx::Bitmap> inflated = loader::DecodePngAtOnce(source, {});
    ASSERT_TRUE(inflated.has_value()) << static_cast<int>(colour);
    EXPECT_TRUE(loadertest::SamePixels(*inflated, expected)) << static_cast<int>(colour);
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

  // The checksums after the last row are read on this path too.
  const Bytes grey =
      testsupport::EncodePng(testsupport::SamplePngPicture(kWidth, kHeight, PngColour::kGrey, 8));
  Bytes badIend = grey;
  badIend.back() ^= 0x01;
  EXPECT_EQ(LoadError(badIend), kNotValidPrefix + "invalid chunk checksum");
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
