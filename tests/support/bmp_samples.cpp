// The sample table: odd widths (so rows need padding and 1- and 4-bit rows end inside a byte),
// every information header, every depth with and without masks, top-down rows, run-length
// streams, short and over-long palettes and a gap before the pixel data.
#include "tests/support/bmp_samples.h"

#include "gfx/error.h"

namespace testsupport {
namespace {

// The same picture as the given layout stores it (16-bit channels lose their low bits).
gfx::Bitmap AsStored(const gfx::Bitmap& picture, std::uint32_t r, std::uint32_t g,
                     std::uint32_t b) {
  // Each pixel is replaced by StoredColour, which rounds every channel to the levels its mask
  // holds and scales it back to 0..255. Under the 5-bit mask 0x7C00 (31 levels), red 20 gives
  // level (20·62 + 255) / 510 = 2, and 2 reads back as (2·510 + 31) / 62 = 16. An 8-bit mask
  // leaves every channel unchanged.
  gfx::Bitmap stored = picture;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      stored.SetPixel(x, y, StoredColour(picture.Pixel(x, y), r, g, b));
    }
  }
  return stored;
}

// Only the header size, depth and compression are set; every other field keeps BmpLayout's
// defaults. A header size of 12 makes the writer use the core header.
BmpLayout Layout(std::uint32_t headerSize, int bitsPerPixel,
                 BmpCompression compression = BmpCompression::kNone) {
  BmpLayout layout;
  layout.headerSize = headerSize;
  layout.bitsPerPixel = bitsPerPixel;
  layout.compression = compression;
  return layout;
}

// Switching to bitfields is what makes the writer use these masks. With a 40-byte header they are
// written after it; with 52 bytes or more they go inside it.
BmpLayout WithMasks(BmpLayout layout, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  layout.compression = BmpCompression::kBitfields;
  layout.redMask = r;
  layout.greenMask = g;
  layout.blueMask = b;
  return layout;
}

// The writer then stores a negative height and writes the first picture row first.
BmpLayout TopDown(BmpLayout layout) {
  layout.topDown = true;
  return layout;
}

}  // namespace

// In the 7 x 5 picture the table uses, red 20 + 33x (20..218) fixes x and green 15 + 45y (15..195)
// fixes y, so no two pixels match. At 35 colours, an 8-bit palette stays short of its 256 entries.
gfx::Bitmap DistinctColourPicture(int width, int height) {
  gfx::Bitmap picture(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.SetPixel(x, y, gfx::MakeColour(20 + 33 * x, 15 + 45 * y, (71 * x + 113 * y) % 256));
    }
  }
  // The extremes, so that a channel's maximum and zero are both read.
  picture.SetPixel(0, 0, gfx::clWhite);
  // Needs width and height of at least 1.
  picture.SetPixel(width - 1, height - 1, gfx::clBlack);
  return picture;
}

// On the left half the colour index changes once every 1 + y % 3 pixels; on row 2 of a 13-wide
// picture, x 0..2 share k = 2 and x 3..5 share k = 3. On the right half k steps by 5. No colour
// count the table uses (2, 6, 16, 40) divides 5, so neighbouring pixels there always differ.
gfx::Bitmap FewColourPicture(int width, int height, int colours) {
  gfx::Bitmap picture(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Left part: runs of 1 + y % 3 pixels; right part: every pixel different.
      const int k = x < width / 2 ? x / (1 + y % 3) + y : x * 5 + y;
      const int i = k % colours;
      picture.SetPixel(x, y, gfx::MakeColour(255 - 17 * i, 40 * i % 256, 90 + 11 * i));
    }
  }
  return picture;
}

// The widths 7, 13, 21 and 1 make rows need padding. At 24 bits, width 7 is 21 bytes stored in 24;
// at 1 bit, width 13 is 13 bits stored in 4 bytes.
std::vector<BmpSample> BmpSamples() {
  const gfx::Bitmap full = DistinctColourPicture(7, 5);
  const gfx::Bitmap two = FewColourPicture(13, 5, 2);
  const gfx::Bitmap sixteen = FewColourPicture(13, 5, 16);
  const gfx::Bitmap six = FewColourPicture(13, 5, 6);
  const gfx::Bitmap runs8 = FewColourPicture(21, 6, 40);
  const gfx::Bitmap runs4 = FewColourPicture(21, 6, 16);
  const gfx::Bitmap tall = FewColourPicture(1, 9, 16);

  // Declaring 20 colours at 4 bits makes the writer emit 20 entries, more than 16 indices can
  // reach, padding the extra slots with its grey entry. The 1-bit picture declares 256.
  BmpLayout declares20 = Layout(40, 4);
  declares20.declaredColours = 20;
  BmpLayout declares256 = Layout(40, 1);
  declares256.declaredColours = 256;
  // These zero bytes lie between the palette and pixel data; only the header's pixel offset skips
  // them.
  BmpLayout gap24 = Layout(40, 24);
  gap24.gapBeforePixels = 10;
  BmpLayout gap8 = Layout(124, 8);
  gap8.gapBeforePixels = 6;
  BmpLayout gapRle = Layout(40, 8, BmpCompression::kRle8);
  gapRle.gapBeforePixels = 2;
  // A 24-bit picture has no palette of its own, so four padding entries are written before the
  // pixels.
  BmpLayout colourTable24 = Layout(40, 24);
  colourTable24.declaredColours = 4;
  // With the default 8-8-8 masks the top byte of each 32-bit pixel is filled with 0xAB.
  BmpLayout alpha32 = Layout(40, 32);
  alpha32.alpha = 0xAB;
  BmpLayout alphaBgr32 = WithMasks(Layout(40, 32), 0x0000FF, 0x00FF00, 0xFF0000);
  alphaBgr32.alpha = 0xFF;
  BmpLayout alpha56 = WithMasks(Layout(56, 32), 0x00FF0000, 0x0000FF00, 0x000000FF);
  alpha56.alpha = 0x80;
  const BmpLayout mask565 = WithMasks(Layout(40, 16), 0xF800, 0x07E0, 0x001F);
  const BmpLayout mask565in52 = WithMasks(Layout(52, 16), 0xF800, 0x07E0, 0x001F);
  const BmpLayout mask444 = WithMasks(Layout(124, 16), 0x0F00, 0x00F0, 0x000F);
  const BmpLayout mask101010 = WithMasks(Layout(40, 32), 0x000003FF, 0x000FFC00, 0x3FF00000);

  std::vector<BmpSample> samples = {
      {"core-1bpp", two, Layout(12, 1), {}},
      {"core-4bpp", sixteen, Layout(12, 4), {}},
      {"core-4bpp-short-palette", six, Layout(12, 4), {}},
      {"core-8bpp-short-palette", full, Layout(12, 8), {}},
      {"core-24bpp", full, Layout(12, 24), {}},
      {"info40-1bpp", two, Layout(40, 1), {}},
      {"info40-4bpp", sixteen, Layout(40, 4), {}},
      {"info40-4bpp-width1", tall, Layout(40, 4), {}},
      {"info40-8bpp", full, Layout(40, 8), {}},
      {"info40-16bpp-555", AsStored(full, 0x7C00, 0x03E0, 0x001F), Layout(40, 16), {}},
      {"info40-24bpp", full, Layout(40, 24), {}},
      {"info40-32bpp", full, alpha32, {}},
      {"info40-16bpp-565", AsStored(full, 0xF800, 0x07E0, 0x001F), mask565, {}},
      {"info40-32bpp-10-10-10", full, mask101010, {}},
      {"info40-32bpp-masks-bgr", full, alphaBgr32, {}},
      {"info52-16bpp-565", AsStored(full, 0xF800, 0x07E0, 0x001F), mask565in52, {}},
      {"info56-32bpp-masks", full, alpha56, {}},
      {"info108-24bpp", full, Layout(108, 24), {}},
      {"info124-8bpp", full, Layout(124, 8), {}},
      {"info124-16bpp-444", AsStored(full, 0x0F00, 0x00F0, 0x000F), mask444, {}},
      {"info40-1bpp-top-down", two, TopDown(Layout(40, 1)), {}},
      {"info40-16bpp-top-down",
       AsStored(full, 0x7C00, 0x03E0, 0x001F),
       TopDown(Layout(40, 16)),
       {}},
      {"info40-24bpp-top-down", full, TopDown(Layout(40, 24)), {}},
      {"info56-32bpp-top-down", full, TopDown(alpha56), {}},
      {"info124-8bpp-top-down", full, TopDown(Layout(124, 8)), {}},
      {"info40-rle8", runs8, Layout(40, 8, BmpCompression::kRle8), {}},
      {"info40-rle4", runs4, Layout(40, 4, BmpCompression::kRle4), {}},
      {"info108-rle8", runs8, Layout(108, 8, BmpCompression::kRle8), {}},
      {"info124-rle4", runs4, Layout(124, 4, BmpCompression::kRle4), {}},
      {"info40-4bpp-declares-20-colours", sixteen, declares20, {}},
      {"info40-1bpp-declares-256-colours", two, declares256, {}},
      {"info40-24bpp-gap", full, gap24, {}},
      {"info124-8bpp-gap", full, gap8, {}},
      {"info40-rle8-gap", runs8, gapRle, {}},
      {"info40-24bpp-colour-table", full, colourTable24, {}},
  };
  // Files are encoded only after the table is complete, each from its own picture and layout.
  for (BmpSample& s : samples) s.file = EncodeBmp(s.picture, s.layout);
  return samples;
}

// Only gfx::GraphicsError is caught; any other exception passes through to the caller.
std::string ErrorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const gfx::GraphicsError& e) {
    return e.what();
  }
  return "loaded";
}

}  // namespace testsupport
