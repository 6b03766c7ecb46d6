// Tests of TIFF files with several pages: which directories are pages, the choice and its
// cancel through the page chooser, and thumbnails made from reduced-resolution copies or from
// only the strips they need.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "loader/picture_loader.h"
#include "loader/source.h"
#include "loader/tiff_decoder.h"
#include "tests/loader/loader_test_support.h"
#include "tests/support/tiff_samples.h"
#include "tests/support/tiff_writer.h"

namespace {

using loadertest::Bytes;
using loadertest::QueueChooser;
using loadertest::Thumbnail;
using testsupport::TiffPicture;

TiffPicture Flat(int w, int h, gfx::Colour c) {
  return testsupport::RgbTiffPage(gfx::Bitmap(w, h, c));
}

TiffPicture Reduced(TiffPicture p) {
  p.subfileType = FILETYPE_REDUCEDIMAGE;
  return p;
}

constexpr gfx::Colour kPageA = 0x1E140A, kCopyA = 0x0000C8, kPageB = 0xFA0000;
constexpr gfx::Colour kPageC = 0x808080, kCopyC = 0x00FF00;

// Three pages: A followed by its reduced copy in the main chain, B turned by its orientation,
// and C whose reduced copy is a SubIFD.
Bytes ThreePages() {
  TiffPicture b = Flat(12, 30, kPageB);
  b.orientation = 6;
  TiffPicture c = Flat(40, 40, kPageC);
  c.subIfds = 1;
  return testsupport::EncodeTiff(
      {Flat(20, 10, kPageA), Reduced(Flat(10, 5, kCopyA)), b, c, Reduced(Flat(20, 20, kCopyC))});
}

std::optional<gfx::Bitmap> Load(const Bytes& file, QueueChooser& chooser) {
  loader::MemorySource source(file);
  return loader::LoadPictureFrom(source, chooser);
}

bool AllPixels(const gfx::Bitmap& b, gfx::Colour c) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Pixel(x, y) != c) return false;
    }
  }
  return !b.Empty();
}

TEST(TiffPages, OffersEveryPageButNotItsReducedCopiesAndLoadsTheChosenOne) {
  QueueChooser chooser;
  chooser.answers = {1};
  const std::optional<gfx::Bitmap> picture = Load(ThreePages(), chooser);
  ASSERT_EQ(chooser.offered.size(), 1u);
  const auto& pages = chooser.offered[0];
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(gfx::Size(pages[0].width, pages[0].height), gfx::Size(20, 10));
  EXPECT_EQ(gfx::Size(pages[1].width, pages[1].height), gfx::Size(30, 12));  // upright
  EXPECT_EQ(gfx::Size(pages[2].width, pages[2].height), gfx::Size(40, 40));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Dimensions(), gfx::Size(30, 12));
  EXPECT_TRUE(AllPixels(*picture, kPageB));

  chooser.answers = {2};
  const auto last = Load(ThreePages(), chooser);
  ASSERT_TRUE(last);
  EXPECT_TRUE(AllPixels(*last, kPageC));
}

TEST(TiffPages, CancellingTheChoiceLoadsNothing) {
  QueueChooser chooser;
  EXPECT_FALSE(Load(ThreePages(), chooser));
  EXPECT_EQ(chooser.offered.size(), 1u);
}

TEST(TiffPages, AFileWhoseOtherDirectoriesAreReducedCopiesHasOnePage) {
  const Bytes f = testsupport::EncodeTiff({Flat(20, 10, kPageA), Reduced(Flat(10, 5, kCopyA))});
  EXPECT_TRUE(AllPixels(loadertest::LoadBytes(f), kPageA));  // and asks nothing
}

TEST(TiffPages, ThumbnailsAreMadeOnlyWhenAskedFromTheReducedCopyWhenThereIsOne) {
  QueueChooser chooser;
  std::vector<gfx::Bitmap> made;
  chooser.whileOpen = [&](const Thumbnail& thumbnail) {
    made.push_back(thumbnail(0, {10, 10}));  // A's copy is exactly this large
    made.push_back(thumbnail(1, {10, 10}));  // B has none: the page itself, upright
    made.push_back(thumbnail(2, {16, 16}));  // C's SubIFD is larger than needed
    made.push_back(thumbnail(2, {80, 80}));  // and too small for this: the page itself
    made.push_back(thumbnail(3, {10, 10}));  // no such page
  };
  chooser.answers = {0};
  ASSERT_TRUE(Load(ThreePages(), chooser));
  ASSERT_EQ(made.size(), 5u);
  EXPECT_EQ(made[0].Dimensions(), gfx::Size(10, 5));
  EXPECT_TRUE(AllPixels(made[0], kCopyA));
  EXPECT_EQ(made[1].Dimensions(), gfx::Size(10, 4));
  EXPECT_TRUE(AllPixels(made[1], kPageB));
  EXPECT_EQ(made[2].Dimensions(), gfx::Size(16, 16));
  EXPECT_TRUE(AllPixels(made[2], kCopyC));
  EXPECT_EQ(made[3].Dimensions(), gfx::Size(40, 40));
  EXPECT_TRUE(AllPixels(made[3], kPageC));
  EXPECT_TRUE(made[4].Empty());
}

// A white 40 x 32 grey page, one strip per row, with a black column at x = 17.
TiffPicture PageWithColumn() {
  TiffPicture p;
  p.width = 40;
  p.height = 32;
  p.compression = COMPRESSION_LZW;
  p.rowsPerStrip = 1;
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) p.values.push_back(x == 17 ? 0 : 255);
  }
  return p;
}

// The offset of strip `index`, read from the StripOffsets array of a little-endian file.
std::size_t StripOffset(const Bytes& f, std::size_t index) {
  const auto get32 = [&](std::size_t at) {
    return static_cast<std::size_t>(f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) |
                                    (f[at + 3] << 24));
  };
  const std::size_t ifd = get32(4);
  for (std::size_t i = 0, n = f[ifd] | (f[ifd + 1] << 8); i < n; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if ((f[entry] | (f[entry + 1] << 8)) == TIFFTAG_STRIPOFFSETS) {
      return get32(get32(entry + 8) + 4 * index);
    }
  }
  throw std::runtime_error("no strip offsets");
}

TEST(TiffPages, AThumbnailWithoutReducedCopyReadsOnlyTheStripsOfItsRowsAndKeepsThinLines) {
  Bytes f = testsupport::EncodeTiff({PageWithColumn()});
  // Damage strip 0, which a 4-row thumbnail (rows 4, 12, 20, 28) does not need.
  for (std::size_t i = 0; i < 4; ++i) f[StripOffset(f, 0) + i] = 0xFF;
  EXPECT_EQ(loadertest::LoadError(f).rfind("TIFF image is not valid: ", 0), 0u);

  loader::MemorySource source(f);
  const gfx::Bitmap thumbnail = loader::TiffThumbnail(source, {4, 4});
  ASSERT_EQ(thumbnail.Dimensions(), gfx::Size(4, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Column 17 lies in the second of four cells of ten columns.
      EXPECT_EQ(thumbnail.Pixel(x, y), x == 1 ? gfx::clBlack : gfx::clWhite) << x << "," << y;
    }
  }
}

// In strips of several rows libtiff decodes from the strip's top, so each thumbnail row reads
// the strip start nearest its cell's centre, or the cell's first row when none starts in it.
TEST(TiffPages, AThumbnailReadsRowsWhereStripsStart) {
  TiffPicture p;
  p.width = 4;
  p.height = 64;
  p.compression = COMPRESSION_LZW;
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) p.values.push_back(3 * y);
  }
  struct Case {
    std::uint32_t rowsPerStrip;
    std::vector<int> rows;  // the stored row each of the four thumbnail rows shows
  };
  // Cells of 16 rows with centres 8, 24, 40, 56.
  for (const Case& c :
       std::vector<Case>{{1, {8, 24, 40, 56}}, {5, {10, 25, 40, 55}}, {64, {0, 16, 32, 48}}}) {
    p.rowsPerStrip = c.rowsPerStrip;
    const Bytes f = testsupport::EncodeTiff({p});
    loader::MemorySource source(f);
    const gfx::Bitmap thumbnail = loader::TiffThumbnail(source, {4, 4});
    ASSERT_EQ(thumbnail.Dimensions(), gfx::Size(1, 4));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(gfx::RedOf(thumbnail.Pixel(0, i)), 3 * c.rows[static_cast<std::size_t>(i)])
          << c.rowsPerStrip << " rows per strip, thumbnail row " << i;
    }
  }
}

}  // namespace
