// The background prefault must never change a byte of the buffer, whether the owner wrote it
// before the thread started or writes it while the thread runs.
#include "gfx/background_prefault.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "gfx/bitmap.h"

namespace gfx {
namespace {

Colour Pattern(std::size_t i) { return static_cast<Colour>(i * 2654435761u) & 0x00FFFFFFu; }

TEST(BackgroundPrefault, LeavesWhatTheOwnerWritesBeforeAndMeanwhile) {
  // Large enough for the thread to start, with room for it to overtake the writer.
  Bitmap picture = Bitmap::Uninitialised(4096, 4096 + 7);
  Colour* pixels = picture.Data();
  const std::size_t count = picture.PixelCount();
  const std::size_t before = count / 3;
  for (std::size_t i = 0; i < before; ++i) pixels[i] = Pattern(i);
  {
    const BackgroundPrefault prefault(pixels, count * sizeof(Colour));
    for (std::size_t i = before; i < count; ++i) pixels[i] = Pattern(i);
  }
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(pixels[i], Pattern(i)) << i;
}

}  // namespace
}  // namespace gfx
