// TIFF files written by another program (ImageMagick), read with the picture ImageMagick
// itself decodes from them, so that our test writer and our reader cannot share a misreading.
// Each expected picture is kept as its size and an FNV-1a checksum of its RGB bytes, row by
// row, worked out from ImageMagick's own 16-bit decoding of the first page
// (`convert FILE[0] -depth 16 -endian LSB rgba:-`) with the rounding and compositing formulas,
// since ImageMagick's reduction to 8 bits truncates rather than rounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loader/picture_loader.h"

namespace {

std::uint64_t Checksum(const gfx::Bitmap& b) {
  std::uint64_t h = 0xcbf29ce484222325u;
  const auto add = [&h](int byte) {
    h ^= static_cast<std::uint64_t>(byte);
    h *= 0x100000001b3u;
  };
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      add(gfx::RedOf(b.Pixel(x, y)));
      add(gfx::GreenOf(b.Pixel(x, y)));
      add(gfx::BlueOf(b.Pixel(x, y)));
    }
  }
  return h;
}

// Takes the first page and counts how many were offered.
class FirstPage final : public loader::PageChooser {
 public:
  std::size_t offered = 1;
  std::optional<int> ChoosePage(const std::vector<loader::PageInfo>& pages,
                                const std::function<gfx::Bitmap(int, gfx::Size)>&) override {
    offered = pages.size();
    return 0;
  }
};

TEST(TiffFilesFromAnotherWriter, GiveThePicturesThatWriterReadsFromThem) {
  struct File {
    const char* name;
    gfx::Size size;
    std::uint64_t checksum;
    std::size_t pages;
  };
  const std::vector<File> files = {
      {"bw-g4.tif", {64, 40}, 0x40f9f0b1fea6909du, 1},
      {"grey16-deflate.tif", {20, 12}, 0xc7cb6d355250f375u, 1},
      {"palette.tif", {40, 24}, 0x8cb2623ef666e630u, 1},
      {"rgb-lzw.tif", {24, 16}, 0x228e0b09b004a825u, 1},
      {"rgb16-tiled.tif", {32, 20}, 0x1e73d1aec670763eu, 1},
      {"rgba-packbits.tif", {16, 16}, 0x16732ba11cf026a7u, 1},
      {"two-pages.tif", {30, 20}, 0x8953d235748525efu, 2},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    FirstPage chooser;
    const std::optional<gfx::Bitmap> picture =
        loader::LoadPicture(std::string(KELVARA_TIFF_FILES) + "/" + f.name, chooser);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Dimensions(), f.size);
    EXPECT_EQ(Checksum(*picture), f.checksum);
    EXPECT_EQ(chooser.offered, f.pages);
  }
}

}  // namespace
