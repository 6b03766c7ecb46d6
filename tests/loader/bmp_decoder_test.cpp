// Tests of the BMP decoder: every variant of the sample table pixel by pixel, every prefix of
// every sample, the exact error texts, the limits, palettes, channel widening and run-length
// streams written by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/error.h"
#include "loader/bmp_decoder.h"
#include "tests/loader/loader_test_support.h"
#include "tests/support/bmp_samples.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/same_pixels.h"
#include "tests/support/test_files.h"

namespace {

using testsupport::ErrorOf;
using testsupport::SamePixels;

using loadertest::Bytes;
using loadertest::Set16;
using loadertest::Set32;
using testsupport::BmpCompression;
using testsupport::BmpLayout;

const std::string kReadError = "Stream read error";
const std::string kNotValid = "Bitmap image is not valid";

// Reads four bytes little-endian, as BMP headers store them. The top byte is widened to 32 bits
// before its shift by 24, so the shift is not done in int.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Returns the text ErrorOf gives for the decode. Callers compare it with the error strings above,
// or with "loaded" where the decode succeeds.
std::string DecodeError(const Bytes& file, std::uint64_t limit = loader::kDefaultPixelLimit) {
  return ErrorOf([&] { (void)loader::DecodeBmp(file, limit); });
}

// Finds a sample by name; a name missing from the table throws, which fails the test instead of
// reading past the table.
const testsupport::BmpSample& Sample(const std::vector<testsupport::BmpSample>& all,
                                     const std::string& name) {
  for (const auto& s : all) {
    if (s.name == name) return s;
  }
  throw std::invalid_argument("no sample " + name);
}

bool RunLength(const BmpLayout& layout) {
  return layout.compression == BmpCompression::kRle8 || layout.compression == BmpCompression::kRle4;
}

// Padding bytes after the last row of an uncompressed file, which a reader does not need.
std::size_t LastRowPadding(const testsupport::BmpSample& s) {
  // The row stride rounds bits up to whole 4-byte words; the data needs only whole bytes. At 7
  // pixels of 24 bits: 168 bits, stride 24 bytes, data 21 bytes, padding 3.
  const std::size_t bits = static_cast<std::size_t>(s.picture.Width()) * s.layout.bitsPerPixel;
  return (bits + 31) / 32 * 4 - (bits + 7) / 8;
}

// What a prefix of a sample's file must give: the empty picture for no bytes, the picture for
// an uncompressed file that lacks only its last padding, a partly decoded picture for a
// run-length file cut after its palette, and otherwise "Stream read error".
void CheckPrefix(const testsupport::BmpSample& s, std::size_t length,
                 const std::function<gfx::Bitmap()>& load) {
  SCOPED_TRACE(s.name + " cut to " + std::to_string(length) + " bytes");
  // Bytes 10 to 13 hold the pixel data offset; minus the sample's gap, this is where the palette
  // ends.
  const std::size_t paletteEnd = Get32(s.file, 10) - s.layout.gapBeforePixels;
  gfx::Bitmap loaded;
  const std::string outcome = ErrorOf([&] { loaded = load(); });
  if (length == 0) {
    EXPECT_EQ(outcome, "loaded");
    EXPECT_TRUE(loaded.Empty());
  } else if (RunLength(s.layout) && length >= paletteEnd) {
    ASSERT_EQ(outcome, "loaded");
    ASSERT_EQ(loaded.Dimensions(), s.picture.Dimensions());
    // Pixels the cut stream never reached keep palette entry 0, the picture's first colour.
    for (int y = 0; y < s.picture.Height(); ++y) {
      for (int x = 0; x < s.picture.Width(); ++x) {
        const gfx::Colour c = loaded.Pixel(x, y);
        EXPECT_TRUE(c == s.picture.Pixel(x, y) || c == s.picture.Pixel(0, 0)) << x << "," << y;
      }
    }
  } else if (!RunLength(s.layout) && length >= s.file.size() - LastRowPadding(s)) {
    ASSERT_EQ(outcome, "loaded");
    EXPECT_TRUE(SamePixels(loaded, s.picture));
  } else {
    EXPECT_EQ(outcome, kReadError);
  }
}

TEST(BmpDecoderTest, EverySampleDecodesToItsPicture) {
  testsupport::TemporaryFolder folder;
  for (const auto& s : testsupport::BmpSamples()) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(SamePixels(loader::DecodeBmp(s.file), s.picture));
    const std::string path = folder.File(s.name + ".bmp");
    testsupport::WriteFileBytes(path, s.file);
    // The same bytes are written to disk and loaded through the file path, and both routes must
    // agree.
    EXPECT_TRUE(SamePixels(loader::LoadBmpFile(path), s.picture));
  }
}

TEST(BmpDecoderTest, EveryPrefixOfEverySampleLoadsOrFailsWithAReadError) {
  for (const auto& s : testsupport::BmpSamples()) {
    for (std::size_t length = 0; length < s.file.size(); ++length) {
      // Lengths run from 0 to one short of the whole file, which the previous test decodes.
      const Bytes prefix(s.file.begin(), s.file.begin() + static_cast<std::ptrdiff_t>(length));
      CheckPrefix(s, length, [&] { return loader::DecodeBmp(prefix); });
    }
  }
}

TEST(BmpDecoderTest, EveryPrefixOfAFileOnDiskLoadsOrFailsWithAReadError) {
  testsupport::TemporaryFolder folder;
  const auto samples = testsupport::BmpSamples();
  for (const std::string name : {"info40-24bpp", "info40-rle8", "core-4bpp"}) {
    const auto& s = Sample(samples, name);
    const std::string path = folder.File(name + ".bmp");
    testsupport::WriteFileBytes(path, s.file);
    // length-- > 0 counts down from size - 1 to 0 without wrapping the unsigned value, shortening
    // the same file each time.
    for (std::size_t length = s.file.size(); length-- > 0;) {
      std::filesystem::resize_file(path, length);
      CheckPrefix(s, length, [&] { return loader::LoadBmpFile(path); });
    }
  }
}

TEST(BmpDecoderTest, FileThatCannotBeOpenedNamesThePathAsGiven) {
  EXPECT_EQ(ErrorOf([] { (void)loader::LoadBmpFile("no-such-folder/picture.bmp"); }),
            "Cannot open file no-such-folder/picture.bmp");
  testsupport::TemporaryFolder folder;
  // A folder opens no better than a missing path and gives the same message, with the path as
  // passed.
  EXPECT_EQ(ErrorOf([&] { (void)loader::LoadBmpFile(folder.Path().string()); }),
            "Cannot open file " + folder.Path().string());
}

TEST(BmpDecoderTest, FileOfLengthZeroIsTheEmptyPicture) {
  testsupport::TemporaryFolder folder;
  const std::string path = folder.File("empty.bmp");
  testsupport::WriteFileBytes(path, {});
  const gfx::Bitmap loaded = loader::LoadBmpFile(path);
  // A zero-length file gives a 0 x 0 picture, not an error, both from disk and from memory.
  EXPECT_EQ(loaded.Dimensions(), (gfx::Size{0, 0}));
  EXPECT_TRUE(loader::DecodeBmp({}).Empty());
}

// Nothing but a regular file is read: a FIFO with no writer, an endless device or a folder
// fails at once (a blocking open or read would hang this test), and a /proc file that claims
// length 0 while it streams is read no further than that length: it is not the empty file it
// claims to be, and no header fits in its length.
TEST(BmpDecoderTest, OnlyRegularFilesAreReadAndNeverPastTheirLengthAtOpening) {
  testsupport::TemporaryFolder folder;
  const std::string fifo = folder.File("pipe.bmp");
  // A FIFO with no writer blocks an ordinary open for reading, so the reader must refuse it
  // without waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::function<gfx::Bitmap(const std::string&)> readers[] = {
      [](const std::string& p) { return loader::LoadBmpFile(p); },
      [](const std::string& p) {
        return loader::LoadBmpThumbnail(p, {16, 16});
      },
  };
  for (const auto& read : readers) {
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null"),
                                    std::string("/dev/urandom"), folder.Path().string()}) {
      EXPECT_EQ(ErrorOf([&] { (void)read(path); }), "Cannot open file " + path);
    }
    for (const char* path : {"/proc/self/status", "/proc/self/mem"}) {
      EXPECT_EQ(ErrorOf([&] { (void)read(path); }), kReadError) << path;
    }
    // Where the kernel lets us open it at all, its first byte is read without waiting for one.
    const std::string kmsgError = ErrorOf([&] { (void)read("/proc/kmsg"); });
    // Either outcome passes, because whether /proc/kmsg can be opened depends on the process's
    // permissions.
    EXPECT_TRUE(kmsgError == "Cannot open file /proc/kmsg" || kmsgError == kReadError) << kmsgError;
  }
}

// Each case names itself for the failure message, picks the sample to start from, and edits a copy
// of its bytes in place.
struct RejectedCase {
  const char* name;
  const char* sample;
  std::function<void(Bytes&)> edit;
};

TEST(BmpDecoderTest, HeadersTheDecoderDoesNotAcceptAreNotValid) {
  const auto samples = testsupport::BmpSamples();
  // The edits use the standard BMP offsets: signature at 0, header size at 14, width 18, height
  // 22, planes 26, bits per pixel 28, compression 30. The core header instead has 16-bit width 18,
  // height 20, planes 22 and bits 24. Compression 1 is RLE8, 2 RLE4, 3 bit fields, 4 JPEG, 5 PNG
  // and 6 alpha bit fields.
  const std::vector<RejectedCase> cases = {
      {"signature BA", "info40-24bpp", [](Bytes& b) { b[1] = 'A'; }},
      {"signature MB", "info40-24bpp", [](Bytes& b) { std::swap(b[0], b[1]); }},
      {"signature in lower case", "info40-24bpp", [](Bytes& b) { b[0] = 'b', b[1] = 'm'; }},
      {"header size 0", "info40-24bpp", [](Bytes& b) { Set32(b, 14, 0); }},
      {"header size 16", "info40-24bpp", [](Bytes& b) { Set32(b, 14, 16); }},
      {"header size 41", "info40-24bpp", [](Bytes& b) { Set32(b, 14, 41); }},
      {"header size 64", "info40-24bpp", [](Bytes& b) { Set32(b, 14, 64); }},
      {"header size 125", "info124-8bpp", [](Bytes& b) { Set32(b, 14, 125); }},
      {"header size 2^32-1", "info40-24bpp", [](Bytes& b) { Set32(b, 14, 0xFFFFFFFF); }},
      {"width 0", "info40-24bpp", [](Bytes& b) { Set32(b, 18, 0); }},
      {"width -7", "info40-24bpp", [](Bytes& b) { Set32(b, 18, static_cast<std::uint32_t>(-7)); }},
      {"width -2^31", "info40-24bpp", [](Bytes& b) { Set32(b, 18, 0x80000000); }},
      {"height 0", "info40-24bpp", [](Bytes& b) { Set32(b, 22, 0); }},
      {"height -2^31", "info40-24bpp", [](Bytes& b) { Set32(b, 22, 0x80000000); }},
      {"planes 0", "info40-24bpp", [](Bytes& b) { Set16(b, 26, 0); }},
      {"planes 2", "info40-24bpp", [](Bytes& b) { Set16(b, 26, 2); }},
      {"0 bits per pixel", "info40-24bpp", [](Bytes& b) { Set16(b, 28, 0); }},
      {"2 bits per pixel", "info40-8bpp", [](Bytes& b) { Set16(b, 28, 2); }},
      {"15 bits per pixel", "info40-24bpp", [](Bytes& b) { Set16(b, 28, 15); }},
      {"48 bits per pixel", "info40-24bpp", [](Bytes& b) { Set16(b, 28, 48); }},
      {"embedded JPEG", "info40-24bpp", [](Bytes& b) { Set32(b, 30, 4); }},
      {"embedded PNG", "info40-24bpp", [](Bytes& b) { Set32(b, 30, 5); }},
      {"alpha bit fields", "info40-32bpp", [](Bytes& b) { Set32(b, 30, 6); }},
      {"compression 11", "info40-24bpp", [](Bytes& b) { Set32(b, 30, 11); }},
      {"RLE8 with 4 bits", "info40-rle4", [](Bytes& b) { Set32(b, 30, 1); }},
      {"RLE4 with 8 bits", "info40-rle8", [](Bytes& b) { Set32(b, 30, 2); }},
      {"RLE8 top-down", "info40-rle8",
       [](Bytes& b) { Set32(b, 22, static_cast<std::uint32_t>(-6)); }},
      {"RLE4 top-down", "info40-rle4",
       [](Bytes& b) { Set32(b, 22, static_cast<std::uint32_t>(-6)); }},
      {"bit fields with 24 bits", "info40-24bpp", [](Bytes& b) { Set32(b, 30, 3); }},
      {"bit fields with 8 bits", "info40-8bpp", [](Bytes& b) { Set32(b, 30, 3); }},
      {"core header with 16 bits", "core-24bpp", [](Bytes& b) { Set16(b, 24, 16); }},
      {"core header with 32 bits", "core-24bpp", [](Bytes& b) { Set16(b, 24, 32); }},
      {"core header width 0", "core-24bpp", [](Bytes& b) { Set16(b, 18, 0); }},
      {"core header height 0", "core-24bpp", [](Bytes& b) { Set16(b, 20, 0); }},
      {"core header planes 3", "core-24bpp", [](Bytes& b) { Set16(b, 22, 3); }},
      {"more pixels than the limit", "info40-24bpp",
       [](Bytes& b) { Set32(b, 18, 40000), Set32(b, 22, 30000); }},
  };
  for (const RejectedCase& c : cases) {
    Bytes file = Sample(samples, c.sample).file;
    c.edit(file);
    // All of these are rejected as not valid, never as read errors, even though the edited files
    // keep their pixel data.
    EXPECT_EQ(DecodeError(file), kNotValid) << c.name;
  }
}

TEST(BmpDecoderTest, HugeDeclaredPictureInASmallFileFailsBeforeAllocating) {
  BmpLayout layout;
  // 14 + 40 header bytes plus 6 data bytes make the 60-byte file, which declares 30000 x 30000
  // pixels.
  Bytes file = testsupport::EncodeBmpWithData(layout, 30000, 30000, Bytes(6, 0x55));
  ASSERT_EQ(file.size(), 60u);
  // The decoder must find the data too short without first allocating the declared picture.
  EXPECT_EQ(DecodeError(file), kReadError);
  testsupport::TemporaryFolder folder;
  testsupport::WriteFileBytes(folder.File("huge.bmp"), file);
  EXPECT_EQ(ErrorOf([&] { (void)loader::LoadBmpFile(folder.File("huge.bmp")); }), kReadError);

  // Largest dimensions, with the pixel limit lifted: the sizes must not overflow.
  Set32(file, 18, 0x7FFFFFFF);
  // 0x80000001 read as a signed 32-bit height is -(2^31 - 1); the minus sign makes the rows
  // top-down.
  Set32(file, 22, 0x80000001);  // -(2^31 - 1), top-down
  EXPECT_EQ(DecodeError(file, UINT64_MAX), kReadError);
  // At 32 bits per pixel, a 2^31 - 1 pixel row needs about 2^33 bytes, beyond 32 bits, and the
  // result must still be a plain read error.
  Set32(file, 28, 32);
  EXPECT_EQ(DecodeError(file, UINT64_MAX), kReadError);
}

TEST(BmpDecoderTest, PixelDataOffsetPastTheEndIsAReadError) {
  Bytes file = Sample(testsupport::BmpSamples(), "info40-24bpp").file;
  // An offset near 2^32 lies far past a file of a few hundred bytes.
  Set32(file, 10, 0xFFFFFFF0);
  EXPECT_EQ(DecodeError(file), kReadError);
}

TEST(BmpDecoderTest, PixelLimitIsCheckedBeforeThePixelData) {
  const auto samples = testsupport::BmpSamples();
  const auto& s = Sample(samples, "info40-24bpp");  // 7 x 5
  // 7 x 5 is 35 pixels, so a limit of 35 admits it and a limit of 34 rejects it.
  EXPECT_TRUE(SamePixels(loader::DecodeBmp(s.file, 35), s.picture));
  EXPECT_EQ(DecodeError(s.file, 34), kNotValid);
  // The first 54 bytes are the 14-byte file header and the 40-byte info header, without any pixel
  // data.
  const Bytes headersOnly(s.file.begin(), s.file.begin() + 54);
  EXPECT_EQ(DecodeError(headersOnly, 35), kReadError);
  // With no data, the limit of 35 passes and the missing data is a read error. The limit of 34
  // fails first, so the limit is checked before any data is read.
  EXPECT_EQ(DecodeError(headersOnly, 34), kNotValid);
}

TEST(BmpDecoderTest, PixelDataOffsetIntoTheHeadersMeansRightAfterThePalette) {
  const auto samples = testsupport::BmpSamples();
  const auto& s = Sample(samples, "info40-8bpp");
  // Offset 0 and offset 14 (the end of the file header) both lie within the headers, and 53 is one
  // byte short of their end. Each must decode as if the data began after the palette.
  for (std::uint32_t offset : {0u, 14u, 53u}) {
    Bytes file = s.file;
    Set32(file, 10, offset);
    EXPECT_TRUE(SamePixels(loader::DecodeBmp(file), s.picture)) << offset;
  }
}

// A one-row picture of `bitsPerPixel` whose row is `row` exactly as given.
gfx::Bitmap DecodeRow(BmpLayout layout, int width, const Bytes& row) {
  // Height 1, so the given bytes are the whole pixel data, padding included.
  return loader::DecodeBmp(testsupport::EncodeBmpWithData(layout, width, 1, row));
}

TEST(BmpDecoderTest, IndexPastAShortPaletteReadsBlack) {
  const gfx::Colour red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
  BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.palette = {red, green, blue};
  // Six indices plus two padding bytes fill one 8-byte row. Indices 3, 200 and 255 lie past the
  // 3-entry palette.
  const gfx::Bitmap eight = DecodeRow(layout, 6, {0, 1, 2, 3, 200, 255, 0, 0});
  const gfx::Colour expected[] = {red, green, blue, gfx::clBlack, gfx::clBlack, gfx::clBlack};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(eight.Pixel(x, 0), expected[x]) << x;

  layout.bitsPerPixel = 4;
  // A byte holds two 4-bit pixels, high nibble first: 0x21 gives 2 (blue) then 1 (green), and 0xF3
  // gives 15 and 3, both past the palette.
  const gfx::Bitmap four = DecodeRow(layout, 4, {0x21, 0xF3, 0, 0});
  EXPECT_EQ(four.Pixel(0, 0), blue);
  EXPECT_EQ(four.Pixel(1, 0), green);
  EXPECT_EQ(four.Pixel(2, 0), gfx::clBlack);
  EXPECT_EQ(four.Pixel(3, 0), gfx::clBlack);
}

TEST(BmpDecoderTest, ChannelsOfFewerBitsWidenSoThatTheirMaximumReads255) {
  BmpLayout m565;
  m565.bitsPerPixel = 16;
  m565.compression = BmpCompression::kBitfields;
  m565.redMask = 0xF800, m565.greenMask = 0x07E0, m565.blueMask = 0x001F;
  // Red 1 of 31 reads round(255 / 31) = 8, green 1 of 63 reads 4, blue 3 of 31 reads 25.
  const std::uint32_t small = (1u << 11) | (1u << 5) | 3u;
  // Pixels are stored little-endian: 0xFFFF sets every mask bit, so pixel 0 is white.
  const gfx::Bitmap row = DecodeRow(
      m565, 2,
      {0xFF, 0xFF, static_cast<std::uint8_t>(small), static_cast<std::uint8_t>(small >> 8)});
  EXPECT_EQ(row.Pixel(0, 0), gfx::clWhite);
  EXPECT_EQ(row.Pixel(1, 0), gfx::MakeColour(8, 4, 25));

  BmpLayout m555;
  m555.bitsPerPixel = 16;
  // With no masks set, 16 bits take the 5-5-5 layout: 0x7FFF sets all 15 channel bits, and 0x8000
  // sets only the top bit, which no channel uses.
  EXPECT_EQ(DecodeRow(m555, 1, {0xFF, 0x7F, 0, 0}).Pixel(0, 0), gfx::clWhite);
  EXPECT_EQ(DecodeRow(m555, 1, {0x00, 0x80, 0, 0}).Pixel(0, 0), gfx::clBlack);  // unused bit

  BmpLayout m101010 = m565;
  m101010.bitsPerPixel = 32;
  m101010.redMask = 0x3FF, m101010.greenMask = 0xFFC00, m101010.blueMask = 0x3FF00000;
  // Red 1023 reads 255, green 513 reads round(513 * 255 / 1023) = 128, blue 1 reads 0; the two
  // top bits are not part of any channel.
  const std::uint32_t v = 0x3FFu | (513u << 10) | (1u << 20) | 0xC0000000u;
  // The four bytes of v are written little-endian.
  EXPECT_EQ(DecodeRow(m101010, 1,
                      {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)})
                .Pixel(0, 0),
            gfx::MakeColour(255, 128, 0));
}

// A run-length stream written by hand and the picture it must give: one string per row, top
// row first, each character a palette index in hex or '.' for black.
struct RleCase {
  // Each field fills one member of a case: name for the trace, bits per pixel choosing RLE8 or
  // RLE4, palette size, the raw stream, and the picture as strings.
  const char* name;
  int bitsPerPixel;
  int paletteSize;
  Bytes stream;
  std::vector<std::string> rows;
};

// Gives distinct colours for indices 0 to 15, with each channel kept between 0 and 255 there.
gfx::Colour Entry(int i) { return gfx::MakeColour(10 + 15 * i, 200 - 9 * i, 50 + 12 * i); }

TEST(BmpDecoderTest, RunLengthStreamsWrittenByHand) {
  // In the streams, a (count, index) pair is a run and (0, 0) ends a line. (0, 1) ends the
  // picture, (0, 2, dx, dy) moves right and up, and (0, n >= 3) begins n literal indices padded to
  // an even byte count. Rows are decoded bottom up, so in the first case 4, 1 fills the bottom row
  // "1111", 2, 2 gives "22" above it, and 4, 3 fills the top row.
  const std::vector<RleCase> cases = {
      {"runs and end of line",
       8,
       4,
       {4, 1, 0, 0, 2, 2, 0, 0, 4, 3, 0, 1},
       {"3333", "2200", "1111"}},
      {"run past the right edge does not wrap",
       8,
       4,
       {6, 1, 0, 0, 1, 2, 0, 1},
       {"0000", "2000", "1111"}},
      {"delta moves right and up", 8, 4, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, {"0000", "0002", "1000"}},
      {"delta past the top ends the picture",
       8,
       4,
       {1, 1, 0, 2, 0, 5, 1, 2, 0, 1},
       {"0000", "0000", "1000"}},
      {"delta past the right edge writes nothing",
       8,
       4,
       {0, 2, 10, 0, 2, 1, 0, 0, 1, 2, 0, 1},
       {"0000", "2000", "0000"}},
      {"absolute mode with an odd count is padded",
       8,
       4,
       {0, 3, 1, 2, 3, 0, 1, 1, 0, 1},
       {"0000", "0000", "1231"}},
      {"absolute mode past the right edge",
       8,
       4,
       {0, 5, 1, 2, 3, 1, 2, 0, 0, 0, 1, 3, 0, 1},
       {"0000", "3000", "1231"}},
      {"end of bitmap leaves the rest at entry 0",
       8,
       4,
       {2, 1, 0, 1, 4, 2},
       {"0000", "0000", "1100"}},
      {"stream ending without end of bitmap", 8, 4, {4, 2, 0, 0, 2}, {"0000", "0000", "2222"}},
      {"stream ending inside absolute mode", 8, 4, {0, 5, 1, 2}, {"0000", "0000", "1200"}},
      {"index past the palette reads black",
       8,
       3,
       {2, 7, 0, 3, 2, 255, 1, 0, 0, 1},
       {"0000", "0000", "..2."}},
      {"4-bit run alternates its two indices", 4, 16, {5, 0x12, 0, 1}, {"00000", "12121"}},
      {"4-bit absolute mode with an odd count",
       4,
       16,
       {0, 3, 0x12, 0x30, 2, 0x44, 0, 1},
       {"00000", "12344"}},
      {"4-bit absolute mode padded to a word",
       4,
       16,
       {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0xF0, 0, 1},
       {"f0000", "12345"}},
      {"4-bit run past the edge, stream cut", 4, 16, {7, 0x12, 0, 0, 3, 0x30}, {"30300", "12121"}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpLayout layout;
    layout.bitsPerPixel = c.bitsPerPixel;
    // Eight bits per pixel selects RLE8; any other width in the table is 4 and selects RLE4.
    layout.compression = c.bitsPerPixel == 8 ? BmpCompression::kRle8 : BmpCompression::kRle4;
    for (int i = 0; i < c.paletteSize; ++i) layout.palette.push_back(Entry(i));
    // Width comes from the first row string; all rows of a case have the same length.
    const int width = static_cast<int>(c.rows[0].size());
    const int height = static_cast<int>(c.rows.size());
    const gfx::Bitmap loaded =
        loader::DecodeBmp(testsupport::EncodeBmpWithData(layout, width, height, c.stream));
    // Expected starts all 0 and then has every pixel set from the strings.
    gfx::Bitmap expected(width, height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const char ch = c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        expected.SetPixel(
            x, y, ch == '.' ? gfx::clBlack : Entry(std::stoi(std::string(1, ch), nullptr, 16)));
      }
    }
    EXPECT_TRUE(SamePixels(loaded, expected));
  }
}

}  // namespace
