// The background prefault must never change a byte of the buffer, whether the owner wrote it
// before the thread started or writes it while the thread runs.
#include "gfx/background_prefault.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "gfx/bitmap.h"

namespace gfx {
namespace {

Colour Pattern(std::size_t i) { return static_cast<Colour>(i * 2654435761u) & 0x00FFFFFFu; }

// The thread starts at either end (the one the decoder does not start at); the owner writes from
// the other, as a decoder of rows stored top-down or bottom-up does.
TEST(BackgroundPrefault, LeavesWhatTheOwnerWritesBeforeAndMeanwhile) {
  using Starts = BackgroundPrefault::DecoderStarts;
  for (const Starts decoder : {Starts::kAtTheStart, Starts::kAtTheEnd}) {
    // Large enough for the thread to start, with room for it to overtake the writer.
    Bitmap picture = Bitmap::Uninitialised(4096, 4096 + 7);
    Colour* pixels = picture.Data();
    const std::size_t count = picture.PixelCount();
    const std::size_t before = count / 3;
    const auto at = [&](std::size_t k) {
      return decoder == Starts::kAtTheStart ? k : count - 1 - k;
    };
    for (std::size_t k = 0; k < before; ++k) pixels[at(k)] = Pattern(at(k));
    {
      const BackgroundPrefault prefault(pixels, count * sizeof(Colour), decoder);
      for (std::size_t k = before; k < count; ++k) pixels[at(k)] = Pattern(at(k));
    }
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(pixels[i], Pattern(i)) << i;
  }
}

}  // namespace
}  // namespace gfx
