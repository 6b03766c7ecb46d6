// Pixel mappings: every mapping given back is gone from the process (the large ones, unmapped on
// a thread of their own, once that has finished), and a new mapping is only made once the
// earlier ones are gone, so a process replacing its picture never holds three.
#include "gfx/pixel_memory.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "gfx/bitmap.h"

namespace gfx {
namespace {

constexpr std::size_t BytesOf(int side) { return std::size_t{4} * side * side; }

TEST(PixelMemoryTest, ReplacedPicturesAreGivenBackWhole) {
  WaitForUnmappedPixels();
  const std::size_t before = MappedPixelBytes();
  // 4 MB, unmapped at once; 16 and 64 MB, unmapped aside.
  for (const int side : {1024, 2048, 4096}) {
    Bitmap current(side, side, clYellow);
    EXPECT_EQ(MappedPixelBytes() - before, BytesOf(side));
    // The next picture is made while the current one is still held, as a load does.
    Bitmap next = Bitmap::Uninitialised(side / 2 * 3, side);
    next.Row(side - 1)[0] = clLime;
    EXPECT_EQ(MappedPixelBytes() - before, BytesOf(side) + BytesOf(side) / 2 * 3);
    current = std::move(next);
    WaitForUnmappedPixels();
    EXPECT_EQ(MappedPixelBytes() - before, BytesOf(side) / 2 * 3) << side;
    EXPECT_EQ(current.Pixel(0, side - 1), clLime);
  }
  WaitForUnmappedPixels();
  EXPECT_EQ(MappedPixelBytes(), before);
}

TEST(PixelMemoryTest, ANewMappingComesOnlyOnceTheEarlierOnesAreGone) {
  constexpr int kSide = 4096;  // large enough to be unmapped aside
  WaitForUnmappedPixels();
  const std::size_t before = MappedPixelBytes();
  for (int load = 0; load < 3; ++load) {
    { const Bitmap previous(kSide, kSide, clWhite); }
    const Bitmap next = Bitmap::Uninitialised(kSide, kSide);
    EXPECT_EQ(MappedPixelBytes() - before, BytesOf(kSide)) << load;
  }
}

}  // namespace
}  // namespace gfx
