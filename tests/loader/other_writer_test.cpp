// Small files written by another program (ImageMagick 6.9), so that our test writers and our
// decoders cannot share one misreading of a format. Each checksum is FNV-1a (64 bits) over the
// R, G, B bytes of every pixel, row by row, as ImageMagick itself decodes the file:
//   convert FILE.png -background white -alpha remove -alpha off -depth 8 rgb:-
//   convert -define jpeg:dct-method=islow FILE.jpg -colorspace sRGB -depth 8 rgb:-
// except for rgba16.png and cmyk.jpg, whose samples ImageMagick's own reduction to 8 bits
// truncates: there it is its 16-bit output (-depth 16, least significant byte first), each
// value v taken as round(v x 255 / 65535).
// The files were made with:
//   convert -size 9x7 gradient:'#ff0000000000-#00000000ffffffff' -depth 16
//           -define png:bit-depth=16 -define png:color-type=6 rgba16.png
//   convert -size 9x7 xc:none -fill '#20a0c080' -draw 'rectangle 1,1 5,4' -fill black
//           -draw 'line 0,6 8,0' PNG8:palette-trns.png
//   convert -size 11x6 pattern:checkerboard -monochrome -depth 1 -define png:color-type=0
//           -define png:bit-depth=1 grey1.png
//   convert -size 12x9 gradient:'#0000ff-#ffff00' -quality 90 -sampling-factor 2x2 ycbcr420.jpg
//   convert -size 12x9 gradient:'#0000ff-#ffff00' -colorspace CMYK -quality 92 cmyk.jpg
//   convert -size 10x7 plasma:fractal -seed 3 -interlace Plane -quality 85 progressive.jpg
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gfx/colour.h"
#include "loader/picture_loader.h"
#include "tests/loader/loader_test_support.h"

namespace {

std::uint64_t Checksum(const gfx::Bitmap& picture) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const gfx::Colour c = picture.Pixel(x, y);
      for (int channel : {gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c)}) {
        hash = (hash ^ static_cast<std::uint64_t>(channel)) * 0x100000001b3u;
      }
    }
  }
  return hash;
}

TEST(FilesOfAnotherWriter, LoadToThePixelsThatWriterReads) {
  struct Case {
    const char* file;
    gfx::Size size;
    std::uint64_t checksum;
  };
  const Case cases[] = {
      {"rgba16.png", {9, 7}, 0xcf2e8b86878b0ceeu},
      {"palette-trns.png", {9, 7}, 0x394aaa1206a4f04au},
      {"grey1.png", {11, 6}, 0x3934fc5711eab0afu},
      {"ycbcr420.jpg", {12, 9}, 0x07fa6656a7c976f5u},
      {"cmyk.jpg", {12, 9}, 0x5eb54f6f40079de1u},
      {"progressive.jpg", {10, 7}, 0x97a6fa8b6e50b2f6u},
  };
  loadertest::NoPageChooser chooser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::optional<gfx::Bitmap> picture =
        loader::LoadPicture(std::string(KELVARA_LOADER_TEST_FILES) + "/" + c.file, chooser);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Dimensions(), c.size);
    EXPECT_EQ(Checksum(*picture), c.checksum) << std::hex << Checksum(*picture);
  }
}

}  // namespace
