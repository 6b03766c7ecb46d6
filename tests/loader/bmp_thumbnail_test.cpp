// Tests of the file dialog's preview read: its size, that it reduces exactly as the picture view
// does (thin lines stay), every variant of the sample table, the limit for compressed files, a
// stop asked for midway, and the errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "gfx/error.h"
#include "gfx/stretch.h"
#include "loader/bmp_decoder.h"
#include "tests/support/bmp_samples.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"

namespace {

using testsupport::ErrorOf;

using Bytes = std::vector<std::uint8_t>;

class ThumbnailTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_.File(name);
    testsupport::WriteFileBytes(path, bytes);
    return path;
  }
  std::string Folder() const { return folder_.Path().string(); }

 private:
  testsupport::TemporaryFolder folder_;
};

// A colour that names its pixel: x in the low xBits bits, y above them.
gfx::Colour Code(int x, int y, int xBits = 12) {
  return static_cast<gfx::Colour>(x) | (static_cast<gfx::Colour>(y) << xBits);
}

gfx::Bitmap CodedPicture(int width, int height, int xBits = 12) {
  gfx::Bitmap picture = gfx::Bitmap::Uninitialised(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Row(y)[x] = Code(x, y, xBits);
  }
  return picture;
}

TEST_F(ThumbnailTest, SizeKeepsTheAspectAndNeverEnlarges) {
  struct Case {
    gfx::Size picture, maxSize, expected;
  };
  const Case cases[] = {
      {{100, 60}, {50, 50}, {50, 30}},  {{60, 100}, {50, 50}, {30, 50}},
      {{100, 100}, {50, 50}, {50, 50}}, {{40, 30}, {50, 50}, {40, 30}},
      {{7, 5}, {3, 3}, {3, 2}},         {{1000, 1}, {50, 50}, {50, 1}},
      {{1, 1000}, {50, 50}, {1, 50}},   {{100, 60}, {0, 50}, {0, 0}},
      {{100, 60}, {50, -1}, {0, 0}},
  };
  for (const Case& c : cases) {
    const std::string path = Write(
        "size.bmp", testsupport::EncodeBmp24(gfx::Bitmap(c.picture.width, c.picture.height, 0)));
    EXPECT_EQ(loader::LoadBmpThumbnail(path, c.maxSize).Dimensions(), c.expected)
        << c.picture.width << "x" << c.picture.height << " in " << c.maxSize.width << "x"
        << c.maxSize.height;
  }
}

// The picture reduced by the picture view's own stretch, for comparison with a thumbnail.
gfx::Bitmap Reduced(const gfx::Bitmap& picture, gfx::Size size) {
  gfx::Bitmap out(size.width, size.height, 0);
  gfx::StretchCopy(out, out.Bounds(), picture, picture.Bounds(), out.Bounds());
  return out;
}

// The first pixel where two bitmaps of one size differ, in words; empty when they agree.
std::string FirstDifference(const gfx::Bitmap& actual, const gfx::Bitmap& expected) {
  if (actual.Dimensions() != expected.Dimensions()) return "the sizes differ";
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (actual.Pixel(x, y) != expected.Pixel(x, y)) {
        return "at " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return {};
}

TEST_F(ThumbnailTest, ThinDarkLinesStayVisible) {
  // One-pixel lines, dark and coloured, on white: every cell they cross shows them.
  gfx::Bitmap picture(300, 200, gfx::clWhite);
  for (int i = 0; i < 300; ++i) picture.SetPixel(i, 101, gfx::clBlack);  // thumbnail row 10
  for (int i = 0; i < 200; ++i) picture.SetPixel(57, i, 0x008000u);      // thumbnail column 5
  const gfx::Bitmap thumbnail =
      loader::LoadBmpThumbnail(Write("lines.bmp", testsupport::EncodeBmp24(picture)), {30, 30});
  ASSERT_EQ(thumbnail.Dimensions(), (gfx::Size{30, 20}));
  for (int ty = 0; ty < 20; ++ty) {
    for (int tx = 0; tx < 30; ++tx) {
      const gfx::Colour want = ty == 10 ? gfx::clBlack : tx == 5 ? 0x008000u : gfx::clWhite;
      ASSERT_EQ(thumbnail.Pixel(tx, ty), want) << tx << "," << ty;
    }
  }
}

TEST_F(ThumbnailTest, EachPixelIsTheAndOfItsCellAsInThePictureView) {
  testsupport::BmpLayout topDown32;
  topDown32.bitsPerPixel = 32;
  topDown32.topDown = true;
  const gfx::Bitmap picture = CodedPicture(100, 60);
  for (const Bytes& file :
       {testsupport::EncodeBmp24(picture), testsupport::EncodeBmp(picture, topDown32)}) {
    const gfx::Bitmap thumbnail = loader::LoadBmpThumbnail(Write("coded.bmp", file), {50, 50});
    EXPECT_EQ(FirstDifference(thumbnail, Reduced(picture, {50, 30})), "");
  }
  // Cells of unequal sizes: 7 x 5 into 3 x 2 takes columns 0-1, 2-3, 4-6 and rows 0-1, 2-4.
  const gfx::Bitmap coded = CodedPicture(7, 5);
  const gfx::Bitmap small =
      loader::LoadBmpThumbnail(Write("small.bmp", testsupport::EncodeBmp24(coded)), {3, 3});
  EXPECT_EQ(FirstDifference(small, Reduced(coded, {3, 2})), "");
  EXPECT_EQ(small.Pixel(2, 1), Code(4, 2) & Code(5, 2) & Code(6, 2) & Code(4, 3) & Code(5, 3) &
                                   Code(6, 3) & Code(4, 4) & Code(5, 4) & Code(6, 4));
}

TEST_F(ThumbnailTest, EverySampleFileGivesItsPictureReduced) {
  for (const auto& s : testsupport::BmpSamples()) {
    SCOPED_TRACE(s.name);
    const gfx::Bitmap thumbnail = loader::LoadBmpThumbnail(Write(s.name + ".bmp", s.file), {4, 3});
    ASSERT_FALSE(thumbnail.Empty());
    EXPECT_EQ(FirstDifference(thumbnail, Reduced(s.picture, thumbnail.Dimensions())), "");
  }
}

TEST_F(ThumbnailTest, StopAskedForGivesNoThumbnail) {
  const std::string path = Write("stop.bmp", testsupport::EncodeBmp24(CodedPicture(64, 64)));
  std::stop_source stop;
  stop.request_stop();
  EXPECT_TRUE(
      loader::LoadBmpThumbnail(path, {8, 8}, {.compressedFileBytes = 1 << 20}, stop.get_token())
          .Empty());
  EXPECT_FALSE(loader::LoadBmpThumbnail(path, {8, 8}, {.compressedFileBytes = 1 << 20},
                                        std::stop_source().get_token())
                   .Empty());
}

TEST_F(ThumbnailTest, CompressedFileIsDecodedOnlyBelowTheLimit) {
  const auto samples = testsupport::BmpSamples();
  for (const auto& s : samples) {
    if (s.name != "info40-rle8" && s.name != "info40-rle4") continue;
    const std::string path = Write(s.name + ".bmp", s.file);
    EXPECT_TRUE(
        loader::LoadBmpThumbnail(path, {4, 3}, {.compressedFileBytes = s.file.size()}).Empty())
        << s.name;
    EXPECT_EQ(loader::LoadBmpThumbnail(path, {4, 3}, {.compressedFileBytes = s.file.size() + 1})
                  .Dimensions(),
              (gfx::Size{4, 1}))
        << s.name;
  }
  // A larger run-length picture, 8- and 4-bit, reduced as the view would.
  for (const auto compression :
       {testsupport::BmpCompression::kRle8, testsupport::BmpCompression::kRle4}) {
    const gfx::Bitmap picture = testsupport::FewColourPicture(40, 30, 16);
    testsupport::BmpLayout layout;
    layout.compression = compression;
    layout.bitsPerPixel = compression == testsupport::BmpCompression::kRle8 ? 8 : 4;
    const gfx::Bitmap thumbnail = loader::LoadBmpThumbnail(
        Write("runs.bmp", testsupport::EncodeBmp(picture, layout)), {10, 10});
    EXPECT_EQ(FirstDifference(thumbnail, Reduced(picture, {10, 8})), "");
  }
  // The limit does not apply to uncompressed files, which are read row by row.
  const gfx::Bitmap coded = CodedPicture(9, 9);
  const std::string plain = Write("plain.bmp", testsupport::EncodeBmp24(coded));
  EXPECT_EQ(FirstDifference(loader::LoadBmpThumbnail(plain, {3, 3}, {.compressedFileBytes = 0}),
                            Reduced(coded, {3, 3})),
            "");
}

TEST_F(ThumbnailTest, RunLengthFileDeclaringAHugePictureGivesItsSampledPixels) {
  // 30000 x 30000 pixels from a 4 KB stream: up 1874 rows to row 28125 (the last sampled row
  // of eight), right by 7 x 255 pixels, then a run of 200 across column 1875 (the first).
  testsupport::BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.compression = testsupport::BmpCompression::kRle8;
  layout.palette = {0x203040, 0x506070};
  Bytes stream;
  for (int i = 0; i < 1874; ++i) stream.insert(stream.end(), {0, 0});
  for (int i = 0; i < 7; ++i) stream.insert(stream.end(), {0, 2, 255, 0});
  stream.insert(stream.end(), {200, 1, 0, 1});
  const gfx::Bitmap thumbnail = loader::LoadBmpThumbnail(
      Write("huge-rle.bmp", testsupport::EncodeBmpWithData(layout, 30000, 30000, stream)), {8, 8});
  ASSERT_EQ(thumbnail.Dimensions(), (gfx::Size{8, 8}));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(thumbnail.Pixel(x, y), x == 0 && y == 7 ? 0x506070u : 0x203040u) << x << "," << y;
    }
  }
}

TEST_F(ThumbnailTest, VeryWideRowsAreReducedWhole) {
  // Rows of 1.2 MB, more than one read fetches.
  const gfx::Bitmap picture = CodedPicture(400000, 2, 20);
  const gfx::Bitmap thumbnail =
      loader::LoadBmpThumbnail(Write("wide.bmp", testsupport::EncodeBmp24(picture)), {40, 40});
  ASSERT_EQ(thumbnail.Dimensions(), (gfx::Size{40, 1}));
  EXPECT_EQ(FirstDifference(thumbnail, Reduced(picture, {40, 1})), "");
}

TEST_F(ThumbnailTest, SameErrorsAsLoading) {
  EXPECT_EQ(ErrorOf([] {
              (void)loader::LoadBmpThumbnail("no-such-folder/p.bmp", {8, 8});
            }),
            "Cannot open file no-such-folder/p.bmp");
  EXPECT_EQ(ErrorOf([this] {
              (void)loader::LoadBmpThumbnail(Folder(), {8, 8});
            }),
            "Cannot open file " + Folder());
  EXPECT_TRUE(loader::LoadBmpThumbnail(Write("empty.bmp", {}), {8, 8}).Empty());

  Bytes file = testsupport::EncodeBmp24(CodedPicture(20, 20));
  EXPECT_EQ(ErrorOf([&] {
              (void)loader::LoadBmpThumbnail(
                  Write("short.bmp", Bytes(file.begin(), file.begin() + 10)), {8, 8});
            }),
            "Stream read error");
  // Cut inside the last rows: the sampled rows are all there, the file is still damaged.
  EXPECT_EQ(ErrorOf([&] {
              (void)loader::LoadBmpThumbnail(Write("cut.bmp", Bytes(file.begin(), file.end() - 70)),
                                             {2, 2});
            }),
            "Stream read error");
  file[0] = 'X';
  EXPECT_EQ(ErrorOf([&] {
              (void)loader::LoadBmpThumbnail(Write("bad.bmp", file), {8, 8});
            }),
            "Bitmap image is not valid");
  // A compressed file too large to preview is still checked.
  for (const auto& s : testsupport::BmpSamples()) {
    if (s.name != "info40-rle8") continue;
    Bytes rle = s.file;
    rle[28] = 4;  // RLE8 with 4 bits per pixel
    EXPECT_EQ(ErrorOf([&] {
                (void)loader::LoadBmpThumbnail(Write("bad-rle.bmp", rle), {8, 8},
                                               {.compressedFileBytes = 0});
              }),
              "Bitmap image is not valid");
  }
}

}  // namespace
