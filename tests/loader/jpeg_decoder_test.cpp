// JPEG pictures: every variant of the writer's table against libjpeg's own plain decode (turned
// by the test's own reading of each orientation) and near the picture it was made from, every
// prefix of every sample, the end of the file, the scan limit, ignored warnings, damaged
// files, the limits, and the EXIF reader on hand-made blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader/exif_orientation.h"
#include "loader/jpeg_decoder.h"
#include "loader/picture_allocation.h"
#include "tests/loader/loader_test_support.h"
#include "tests/support/jpeg_writer.h"

namespace {

using loadertest::Bytes;
using loadertest::LoadBytes;
using loadertest::LoadError;
using testsupport::JpegColour;
using testsupport::JpegLayout;

const std::string kNotValidPrefix = "JPEG image is not valid: ";

bool IsJpegLoadError(const std::string& text) {
  return text == "Stream read error" || text.rfind(kNotValidPrefix, 0) == 0;
}

// The picture as shown for a stored picture and an EXIF orientation, by the definition of each
// orientation: which stored pixel each shown pixel (x, y) comes from.
gfx::Bitmap Shown(const gfx::Bitmap& stored, int orientation) {
  const int w = stored.Width(), h = stored.Height();
  const bool turned = orientation >= 5;
  gfx::Bitmap out(turned ? h : w, turned ? w : h, gfx::clBlack);
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      gfx::Point from;
      switch (orientation) {
        case 1:
          from = {x, y};
          break;
        case 2:
          from = {w - 1 - x, y};
          break;  // mirrored
        case 3:
          from = {w - 1 - x, h - 1 - y};
          break;  // upside down
        case 4:
          from = {x, h - 1 - y};
          break;  // flipped
        case 5:
          from = {y, x};
          break;  // transposed
        case 6:
          from = {y, h - 1 - x};
          break;  // turned clockwise to show
        case 7:
          from = {w - 1 - y, h - 1 - x};
          break;  // transversed
        case 8:
          from = {w - 1 - y, x};
          break;  // turned anticlockwise
      }
      out.SetPixel(x, y, stored.Pixel(from.x, from.y));
    }
  }
  return out;
}

int OrientationOf(const testsupport::JpegSample& s) {
  for (const auto& block : s.layout.app1) {
    const int o = loader::ExifOrientation(block);
    const bool isExif = block.size() > 6 && block[0] == 'E';
    if (isExif) return o;
  }
  return 1;
}

int LargestChannelDifference(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const gfx::Colour p = a.Pixel(x, y), q = b.Pixel(x, y);
      largest = std::max({largest, std::abs(gfx::RedOf(p) - gfx::RedOf(q)),
                          std::abs(gfx::GreenOf(p) - gfx::GreenOf(q)),
                          std::abs(gfx::BlueOf(p) - gfx::BlueOf(q))});
    }
  }
  return largest;
}

gfx::Bitmap GreyOf(const gfx::Bitmap& picture) {
  gfx::Bitmap out = picture;
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      const int g = gfx::GreenOf(out.Pixel(x, y));
      out.SetPixel(x, y, gfx::MakeColour(g, g, g));
    }
  }
  return out;
}

TEST(JpegDecoder, EveryVariantMatchesTheLibraryAndThePictureItWasMadeFrom) {
  for (const testsupport::JpegSample& s : testsupport::JpegSamples()) {
    SCOPED_TRACE(s.name);
    const int orientation = OrientationOf(s);
    const gfx::Bitmap expected = Shown(testsupport::DecodeJpegAsStored(s.file), orientation);
    gfx::Bitmap loaded;
    ASSERT_NO_THROW(loaded = LoadBytes(s.file));
    ASSERT_EQ(loaded.Dimensions(), expected.Dimensions());
    EXPECT_TRUE(loadertest::SamePixels(loaded, expected));
    // The colours themselves (CMYK's inks, grey), not only agreement with the reference.
    const gfx::Bitmap source = s.layout.colour == JpegColour::kGrey ? GreyOf(s.picture) : s.picture;
    EXPECT_LE(LargestChannelDifference(loaded, Shown(source, orientation)), 16);
  }
}

TEST(JpegDecoder, EveryPrefixLoadsWholeOrFailsWithOneOfTheTexts) {
  for (const testsupport::JpegSample& s : testsupport::JpegSamples()) {
    const gfx::Bitmap whole = LoadBytes(s.file);
    for (std::size_t n = 1; n < s.file.size(); ++n) {
      const std::span<const std::uint8_t> prefix(s.file.data(), n);
      try {
        EXPECT_TRUE(loadertest::SamePixels(LoadBytes(prefix), whole)) << s.name << " " << n;
      } catch (const gfx::GraphicsError& e) {
        EXPECT_TRUE(IsJpegLoadError(e.what())) << s.name << " " << n << ": " << e.what();
      }
    }
  }
}

TEST(JpegDecoder, FileCutShortIsAReadErrorButAMissingEndMarkerIsNot) {
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    JpegLayout layout;
    layout.progressive = progressive;
    gfx::Bitmap picture(64, 48, gfx::clWhite);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, gfx::MakeColour(x * 4, y * 5, x ^ y));
    }
    const Bytes file = testsupport::EncodeJpeg(picture, layout);
    const Bytes half(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
    EXPECT_EQ(LoadError(half), "Stream read error");
    const Bytes noEnd(file.begin(), file.end() - 2);
    if (progressive) {
      EXPECT_EQ(LoadError(noEnd), "Stream read error");
    } else {
      EXPECT_TRUE(loadertest::SamePixels(LoadBytes(noEnd), LoadBytes(file)));
    }
  }
}

// Where the first marker of `code` from `from` on starts, or the file's size.
std::size_t MarkerAt(const Bytes& file, std::uint8_t code, std::size_t from = 2) {
  for (std::size_t i = from; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == code) return i;
  }
  return file.size();
}

// A picture of noise, so that every row costs the compressed data many bytes.
gfx::Bitmap NoisePicture(int width, int height) {
  gfx::Bitmap picture(width, height, gfx::clWhite);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      picture.SetPixel(x, y,
                       gfx::MakeColour(state >> 24, (state >> 16) & 0xFF, (state >> 8) & 0xFF));
    }
  }
  return picture;
}

// Loads `file` into pixels the test owns, each first set to a colour no decoded pixel has
// (its top byte set), and says how many rows from the top the decoder wrote before it ended.
struct WrittenRows {
  std::string error;
  int rows = 0;
};
WrittenRows LoadIntoMarkedPixels(const Bytes& file, int width, int height) {
  constexpr gfx::Colour kNotWritten = 0xFF000000u;
  std::vector<gfx::Colour> pixels(static_cast<std::size_t>(width) * height, kNotWritten);
  loader::LoadLimits limits;
  limits.providePixels = [&pixels](int w, int h) {
    return gfx::Bitmap::Adopt(w, h, pixels.data(), [](gfx::Colour*, std::size_t) {});
  };
  WrittenRows result{LoadError(file, limits)};
  while (result.rows < height &&
         pixels[static_cast<std::size_t>(result.rows) * width] != kNotWritten) {
    ++result.rows;
  }
  for (std::size_t i = static_cast<std::size_t>(result.rows) * width; i < pixels.size(); ++i) {
    if (pixels[i] != kNotWritten) {
      ADD_FAILURE() << "a pixel below the rows written from the top, at " << i;
      break;
    }
  }
  return result;
}

// As soon as the compressed data runs out, at the end of the file or at the end-of-image marker,
// the decoding stops: the rows libjpeg would make up are never written, so a tiny file that
// declares a huge picture costs nothing of it. A baseline file that lacks only its end marker
// still opens whole (FileCutShortIsAReadErrorButAMissingEndMarkerIsNot).
TEST(JpegDecoder, DataThatEndsBeforeTheLastRowStopsTheDecodingThere) {
  constexpr int kWidth = 64, kHeight = 1024;
  // libjpeg decodes at most one row of MCUs (16 rows) of real data before it meets the end.
  constexpr int kRowsOfOneMcuRow = 16;
  const gfx::Bitmap noise = NoisePicture(kWidth, kHeight);
  JpegLayout grey, progressive, arithmetic;
  grey.colour = JpegColour::kGrey;
  progressive.progressive = true;
  arithmetic.arithmetic = true;
  const Bytes end = {0xFF, 0xD9};
  struct Case {
    const char* what;
    JpegLayout layout;
    bool endMarker;  // the cut file ends with an end-of-image marker
  };
  const Case cases[] = {
      {"grey", grey, false},
      {"grey, end marker", grey, true},
      {"4:2:0", JpegLayout{}, false},
      {"4:2:0, end marker", JpegLayout{}, true},
      {"progressive", progressive, false},
      {"progressive, end marker", progressive, true},
      {"arithmetic", arithmetic, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = testsupport::EncodeJpeg(noise, c.layout);
    const std::size_t scan = MarkerAt(file, 0xDA);
    ASSERT_LT(scan + 4, file.size());
    const std::size_t data = scan + 2 + ((file[scan + 2] << 8) | file[scan + 3]);
    Bytes cut(file.begin(), file.begin() + static_cast<long>(data + 64));
    if (c.endMarker) cut.insert(cut.end(), end.begin(), end.end());
    const WrittenRows written = LoadIntoMarkedPixels(cut, kWidth, kHeight);
    EXPECT_EQ(written.error, "Stream read error");
    EXPECT_LE(written.rows, kRowsOfOneMcuRow);
  }

  // The header of a 64 x 16 picture made to declare 4096 rows, with its end marker and without.
  Bytes tall = testsupport::EncodeJpeg(NoisePicture(kWidth, 16), grey);
  const std::size_t frame = MarkerAt(tall, 0xC0);
  ASSERT_LT(frame + 7, tall.size());
  tall[frame + 5] = 4096 >> 8;
  tall[frame + 6] = 4096 & 0xFF;
  for (const bool endMarker : {true, false}) {
    const Bytes file(tall.begin(), tall.end() - (endMarker ? 0 : 2));
    const WrittenRows written = LoadIntoMarkedPixels(file, kWidth, 4096);
    EXPECT_EQ(written.error, "Stream read error") << endMarker;
    EXPECT_EQ(written.rows, 16) << endMarker;
  }
}

TEST(JpegDecoder, ProgressiveFileOfTooManyScansIsRefused) {
  JpegLayout layout;
  layout.progressive = true;
  const Bytes file = testsupport::EncodeJpeg(testsupport::JpegSamples()[0].picture, layout);
  // Repeating the first scan (the DC coefficients' first pass) is a bogus progression, which
  // libjpeg only warns about. Each copy reads its data alike, so none runs short of data (a
  // repeated refinement pass would, and at the end marker that is a file cut short).
  const std::size_t first = MarkerAt(file, 0xDA);
  const std::size_t second = MarkerAt(file, 0xDA, first + 2);
  ASSERT_LT(second, file.size());
  const Bytes scan(file.begin() + static_cast<long>(first),
                   file.begin() + static_cast<long>(second));
  const auto repeated = [&](int times) {
    Bytes out(file.begin(), file.begin() + static_cast<long>(first));
    for (int i = 0; i < times; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), file.begin() + static_cast<long>(second), file.end());
    return out;
  };
  const int scansAfter = 9;  // jpeg_simple_progression's script for YCbCr has 10 scans
  EXPECT_EQ(LoadError(repeated(loader::kMaxJpegScans - scansAfter)), "loaded");
  EXPECT_EQ(LoadError(repeated(loader::kMaxJpegScans - scansAfter + 1)),
            kNotValidPrefix + "more than 1000 scans");
}

TEST(JpegDecoder, ExtraneousBytesAreIgnoredAndDamageReportsLibjpegsReason) {
  const testsupport::JpegSample sample = testsupport::JpegSamples()[0];
  const gfx::Bitmap whole = LoadBytes(sample.file);
  // Junk between the JFIF block and the next marker: libjpeg warns and carries on.
  Bytes junk = sample.file;
  const std::size_t afterApp0 = 4 + ((junk[4] << 8) | junk[5]);
  junk.insert(junk.begin() + static_cast<long>(afterApp0), {0x12, 0x34, 0x56});
  EXPECT_TRUE(loadertest::SamePixels(LoadBytes(junk), whole));
  // A stray byte right after the start-of-image marker: still known as a JPEG file.
  Bytes stray = sample.file;
  stray.insert(stray.begin() + 2, 0x00);
  loader::MemorySource straySource(stray);
  EXPECT_EQ(loader::KindOfFile(straySource, true), loader::FileKind::kJpeg);
  EXPECT_TRUE(loadertest::SamePixels(LoadBytes(stray), whole));

  Bytes lossless = sample.file;
  for (std::size_t i = 2; i + 1 < lossless.size(); ++i) {
    if (lossless[i] == 0xFF && lossless[i + 1] == 0xC0) {
      lossless[i + 1] = 0xC3;
      break;
    }
  }
  EXPECT_EQ(LoadError(lossless), kNotValidPrefix + "Unsupported JPEG process: SOF type 0xc3");
  const Bytes noImage = {0xFF, 0xD8, 0xFF, 0xD9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(LoadError(noImage), kNotValidPrefix + "JPEG datastream contains no image");
}

TEST(JpegDecoder, PixelLimitAndMemoryIncludingTheCoefficientsOfAProgressiveFile) {
  const testsupport::JpegSample sample = testsupport::JpegSamples()[0];
  const std::uint64_t pixels = sample.picture.PixelCount();
  const std::uint64_t needed =
      loader::LoadedPictureBytes(sample.picture.Width(), sample.picture.Height());
  loader::LoadLimits limits = loadertest::WithAvailableMemory(needed);
  limits.pixelLimit = pixels - 1;
  EXPECT_EQ(LoadError(sample.file, limits), "Bitmap image is not valid");
  limits.pixelLimit = pixels;
  EXPECT_EQ(LoadError(sample.file, limits), "loaded");
  EXPECT_EQ(LoadError(sample.file, loadertest::WithAvailableMemory(needed - 1)), "Out of memory");

  JpegLayout progressive;
  progressive.progressive = true;
  const Bytes file = testsupport::EncodeJpeg(sample.picture, progressive);
  EXPECT_EQ(LoadError(file, loadertest::WithAvailableMemory(needed)), "Out of memory");
  // 17 x 13 at 4:2:0: 3 x 2 blocks of luma... the coefficients of every block of all three
  // components, 128 bytes each.
  const std::uint64_t blocks = 3 * 2 + 2 * (2 * 1);
  EXPECT_EQ(LoadError(file, loadertest::WithAvailableMemory(needed + blocks * 128)), "loaded");
}

TEST(JpegDecoder, ScaledDecodingForPreviews) {
  gfx::Bitmap picture(64, 40, gfx::clWhite);
  const Bytes file = testsupport::EncodeJpeg(picture, {});
  loader::MemorySource source(file);
  const gfx::Bitmap eighth = loader::DecodeJpeg(source, {}, 8);
  EXPECT_EQ(eighth.Dimensions(), (gfx::Size{8, 5}));
  EXPECT_EQ(eighth.Pixel(3, 2), gfx::clWhite);
}

TEST(ExifOrientation, HandMadeBlocks) {
  const auto exif = testsupport::ExifWithOrientation;
  Bytes wrongType = exif(6, false);
  wrongType[6 + 8 + 2 + 12 + 2] = 4;  // Orientation as LONG
  Bytes twoValues = exif(6, true);
  twoValues[6 + 8 + 2 + 12 + 7] = 2;
  Bytes manyEntries = exif(6, false);
  manyEntries[6 + 8] = 0xFF;  // more entries than the block holds; the real ones still count
  Bytes farDirectory = exif(6, false);
  farDirectory[6 + 4 + 3] = 0x7F;
  Bytes notTiff = exif(6, false);
  notTiff[6] = 'X';
  struct Case {
    const char* what;
    Bytes block;
    int orientation;
  };
  const Case cases[] = {
      {"little-endian", exif(6, false), 6},
      {"big-endian", exif(8, true), 8},
      {"zero", exif(0, false), 1},
      {"nine", exif(9, true), 1},
      {"wrong type", wrongType, 1},
      {"two values", twoValues, 1},
      {"entry count beyond the block", manyEntries, 6},
      {"directory beyond the block", farDirectory, 1},
      {"no byte-order mark", notTiff, 1},
      {"XMP", Bytes{'h', 't', 't', 'p', ':', '/', '/'}, 1},
      {"empty", Bytes{}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(loader::ExifOrientation(c.block), c.orientation) << c.what;
  const Bytes block = exif(7, false);
  for (std::size_t n = 0; n < block.size(); ++n) {
    const int o = loader::ExifOrientation(std::span(block.data(), n));
    EXPECT_TRUE(o == 1 || o == 7) << n;
  }
}

}  // namespace
