// Tests of the file dialog's preview read: its size, which source pixel each of its pixels
// takes, every variant of the sample table, the limit for compressed files and the errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/bmp_decoder.h"
#include "gfx/error.h"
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
    EXPECT_EQ(gfx::LoadBmpThumbnail(path, c.maxSize).Dimensions(), c.expected)
        << c.picture.width << "x" << c.picture.height << " in " << c.maxSize.width << "x"
        << c.maxSize.height;
  }
}

TEST_F(ThumbnailTest, EachPixelTakesTheSourcePixelNearestToItsCellCentre) {
  testsupport::BmpLayout topDown32;
  topDown32.bitsPerPixel = 32;
  topDown32.topDown = true;
  const gfx::Bitmap picture = CodedPicture(100, 60);
  for (const Bytes& file :
       {testsupport::EncodeBmp24(picture), testsupport::EncodeBmp(picture, topDown32)}) {
    // Cells of 2 x 2 source pixels: the nearest to the centre is the lower right one.
    const gfx::Bitmap thumbnail = gfx::LoadBmpThumbnail(Write("coded.bmp", file), {50, 50});
    ASSERT_EQ(thumbnail.Dimensions(), (gfx::Size{50, 30}));
    for (int ty = 0; ty < 30; ++ty) {
      for (int tx = 0; tx < 50; ++tx) {
        ASSERT_EQ(thumbnail.Pixel(tx, ty), Code(2 * tx + 1, 2 * ty + 1)) << tx << "," << ty;
      }
    }
  }
  // 7 x 5 into 3 x 2: columns 1, 3, 5 and rows 1, 3.
  const gfx::Bitmap small = gfx::LoadBmpThumbnail(
      Write("small.bmp", testsupport::EncodeBmp24(CodedPicture(7, 5))), {3, 3});
  ASSERT_EQ(small.Dimensions(), (gfx::Size{3, 2}));
  EXPECT_EQ(small.Pixel(0, 0), Code(1, 1));
  EXPECT_EQ(small.Pixel(1, 0), Code(3, 1));
  EXPECT_EQ(small.Pixel(2, 1), Code(5, 3));
}

// The picture sampled at the cell centres, for comparison with a thumbnail.
gfx::Bitmap Sampled(const gfx::Bitmap& picture, gfx::Size size) {
  gfx::Bitmap out(size.width, size.height, 0);
  for (int ty = 0; ty < size.height; ++ty) {
    for (int tx = 0; tx < size.width; ++tx) {
      const int x = (2 * tx + 1) * picture.Width() / (2 * size.width);
      const int y = (2 * ty + 1) * picture.Height() / (2 * size.height);
      out.SetPixel(tx, ty, picture.Pixel(x, y));
    }
  }
  return out;
}

TEST_F(ThumbnailTest, EverySampleFileGivesItsPictureSampled) {
  for (const auto& s : testsupport::BmpSamples()) {
    SCOPED_TRACE(s.name);
    const gfx::Bitmap thumbnail = gfx::LoadBmpThumbnail(Write(s.name + ".bmp", s.file), {4, 3});
    const gfx::Bitmap expected = Sampled(s.picture, thumbnail.Dimensions());
    ASSERT_FALSE(thumbnail.Empty());
    for (int y = 0; y < expected.Height(); ++y) {
      for (int x = 0; x < expected.Width(); ++x) {
        EXPECT_EQ(thumbnail.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(ThumbnailTest, CompressedFileIsDecodedOnlyBelowTheLimit) {
  const auto samples = testsupport::BmpSamples();
  for (const auto& s : samples) {
    if (s.name != "info40-rle8" && s.name != "info40-rle4") continue;
    const std::string path = Write(s.name + ".bmp", s.file);
    EXPECT_TRUE(gfx::LoadBmpThumbnail(path, {4, 3}, s.file.size()).Empty()) << s.name;
    EXPECT_EQ(gfx::LoadBmpThumbnail(path, {4, 3}, s.file.size() + 1).Dimensions(),
              (gfx::Size{4, 1}))
        << s.name;
  }
  // The sampled pixels of a larger run-length picture, 8- and 4-bit.
  for (const auto compression :
       {testsupport::BmpCompression::kRle8, testsupport::BmpCompression::kRle4}) {
    const gfx::Bitmap picture = testsupport::FewColourPicture(40, 30, 16);
    testsupport::BmpLayout layout;
    layout.compression = compression;
    layout.bitsPerPixel = compression == testsupport::BmpCompression::kRle8 ? 8 : 4;
    const gfx::Bitmap thumbnail =
        gfx::LoadBmpThumbnail(Write("runs.bmp", testsupport::EncodeBmp(picture, layout)), {10, 10});
    ASSERT_EQ(thumbnail.Dimensions(), (gfx::Size{10, 8}));
    const gfx::Bitmap expected = Sampled(picture, {10, 8});
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 10; ++x)
        EXPECT_EQ(thumbnail.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
    }
  }
  // The limit does not apply to uncompressed files, which are read only in part.
  const std::string plain = Write("plain.bmp", testsupport::EncodeBmp24(CodedPicture(9, 9)));
  EXPECT_EQ(gfx::LoadBmpThumbnail(plain, {3, 3}, 0).Pixel(1, 1), Code(4, 4));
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
  const gfx::Bitmap thumbnail = gfx::LoadBmpThumbnail(
      Write("huge-rle.bmp", testsupport::EncodeBmpWithData(layout, 30000, 30000, stream)), {8, 8});
  ASSERT_EQ(thumbnail.Dimensions(), (gfx::Size{8, 8}));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(thumbnail.Pixel(x, y), x == 0 && y == 7 ? 0x506070u : 0x203040u) << x << "," << y;
    }
  }
}

TEST_F(ThumbnailTest, VeryWideRowsAreReadPixelByPixel) {
  // Rows of 1.2 MB: the samples are read one by one rather than the whole row.
  const gfx::Bitmap picture = CodedPicture(400000, 2, 20);
  const gfx::Bitmap thumbnail =
      gfx::LoadBmpThumbnail(Write("wide.bmp", testsupport::EncodeBmp24(picture)), {40, 40});
  ASSERT_EQ(thumbnail.Dimensions(), (gfx::Size{40, 1}));
  for (int tx = 0; tx < 40; ++tx) EXPECT_EQ(thumbnail.Pixel(tx, 0), Code(5000 + 10000 * tx, 1, 20));
}

TEST_F(ThumbnailTest, SameErrorsAsLoading) {
  EXPECT_EQ(ErrorOf([] {
              (void)gfx::LoadBmpThumbnail("no-such-folder/p.bmp", {8, 8});
            }),
            "Cannot open file no-such-folder/p.bmp");
  EXPECT_EQ(ErrorOf([this] {
              (void)gfx::LoadBmpThumbnail(Folder(), {8, 8});
            }),
            "Cannot open file " + Folder());
  EXPECT_TRUE(gfx::LoadBmpThumbnail(Write("empty.bmp", {}), {8, 8}).Empty());

  Bytes file = testsupport::EncodeBmp24(CodedPicture(20, 20));
  EXPECT_EQ(ErrorOf([&] {
              (void)gfx::LoadBmpThumbnail(
                  Write("short.bmp", Bytes(file.begin(), file.begin() + 10)), {8, 8});
            }),
            "Stream read error");
  // Cut inside the last rows: the sampled rows are all there, the file is still damaged.
  EXPECT_EQ(
      ErrorOf([&] {
        (void)gfx::LoadBmpThumbnail(Write("cut.bmp", Bytes(file.begin(), file.end() - 70)), {2, 2});
      }),
      "Stream read error");
  file[0] = 'X';
  EXPECT_EQ(ErrorOf([&] {
              (void)gfx::LoadBmpThumbnail(Write("bad.bmp", file), {8, 8});
            }),
            "Bitmap image is not valid");
  // A compressed file too large to preview is still checked.
  for (const auto& s : testsupport::BmpSamples()) {
    if (s.name != "info40-rle8") continue;
    Bytes rle = s.file;
    rle[28] = 4;  // RLE8 with 4 bits per pixel
    EXPECT_EQ(ErrorOf([&] {
                (void)gfx::LoadBmpThumbnail(Write("bad-rle.bmp", rle), {8, 8}, 0);
              }),
              "Bitmap image is not valid");
  }
}

}  // namespace
