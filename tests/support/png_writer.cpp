// The PNG test writer on libspng's encoder.
#include "tests/support/png_writer.h"

#include <spng.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace testsupport {

// Gives the samples per pixel for each colour type, where a palette pixel is one index sample. The
// final return is reached only for a value outside the enumeration.
int ChannelsOf(PngColour colour) {
  switch (colour) {
    case PngColour::kGrey:
    case PngColour::kPalette:
      return 1;
    case PngColour::kGreyAlpha:
      return 2;
    case PngColour::kRgb:
      return 3;
    case PngColour::kRgbAlpha:
      return 4;
  }
  return 0;
}

namespace {

// libspng calls return 0 on success. Any other code becomes an exception carrying the step name
// and libspng's message.
void Check(int code, const char* what) {
  if (code != 0) throw std::runtime_error(std::string(what) + ": " + spng_strerror(code));
}

// Rows in the file's layout: packed sub-byte samples, 16-bit samples in host order.
std::vector<std::uint8_t> RawRows(const PngPicture& p) {
  const int channels = ChannelsOf(p.colour);
  const std::size_t rowBits = static_cast<std::size_t>(p.width) * channels * p.bitDepth;
  // Rows are rounded up to whole bytes: 13 pixels of 1-bit grey take 13 bits, so each row is 2
  // bytes with 3 padding bits.
  const std::size_t rowBytes = (rowBits + 7) / 8;
  // The rows start zero-filled because sub-byte samples are ORed into place.
  std::vector<std::uint8_t> raw(rowBytes * p.height, 0);
  for (int y = 0; y < p.height; ++y) {
    std::uint8_t* row = raw.data() + rowBytes * y;
    for (int i = 0; i < p.width * channels; ++i) {
      const std::uint16_t v = p.samples[static_cast<std::size_t>(y) * p.width * channels + i];
      if (p.bitDepth == 16) {
        std::memcpy(row + 2 * i, &v, 2);
      } else if (p.bitDepth == 8) {
        row[i] = static_cast<std::uint8_t>(v);
      } else {
        // Sub-byte samples are packed from the most significant bit. At depth 2, sample i = 1
        // starts at bit 2 and is shifted left by 8 - 2 - 2 = 4, landing in bits 5 and 4 of byte 0.
        const int bit = i * p.bitDepth;
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - p.bitDepth - bit % 8));
      }
    }
  }
  return raw;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngPicture& p) {
  // spng_ctx_free releases the context on every path, including when Check throws.
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  Check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), "buffer");
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(p.width);
  ihdr.height = static_cast<std::uint32_t>(p.height);
  ihdr.bit_depth = static_cast<std::uint8_t>(p.bitDepth);
  // PngColour's values are the PNG colour-type numbers, so the cast gives the IHDR field directly.
  ihdr.color_type = static_cast<std::uint8_t>(p.colour);
  ihdr.interlace_method = p.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
  Check(spng_set_ihdr(ctx.get(), &ihdr), "IHDR");
  if (p.colour == PngColour::kPalette) {
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(p.palette.size());
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
      // Palette entries are written opaque here. Palette transparency goes only through tRNS
      // below.
      plte.entries[i] = {p.palette[i][0], p.palette[i][1], p.palette[i][2], 255};
    }
    Check(spng_set_plte(ctx.get(), &plte), "PLTE");
  }
  // One tRNS chunk serves both cases: the grey key is the first value of `key`, the RGB key is all
  // three, and the palette alphas fill the type-3 table. ExpectedPixels treats indices past that
  // table as opaque.
  if (!p.paletteAlpha.empty() || p.key) {
    spng_trns trns{};
    if (p.key) {
      trns.gray = (*p.key)[0];
      trns.red = (*p.key)[0];
      trns.green = (*p.key)[1];
      trns.blue = (*p.key)[2];
    }
    trns.n_type3_entries = static_cast<std::uint32_t>(p.paletteAlpha.size());
    std::copy(p.paletteAlpha.begin(), p.paletteAlpha.end(), trns.type3_alpha);
    Check(spng_set_trns(ctx.get(), &trns), "tRNS");
  }
  // Without `filters`, libspng's own filter choice is left in place.
  if (p.filters) Check(spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, *p.filters), "filters");
  std::vector<std::uint8_t> raw = RawRows(p);
  Check(spng_encode_image(ctx.get(), raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        "encode");
  std::size_t size = 0;
  int error = 0;
  // libspng hands the encoded file over in a buffer, which is copied into the vector and then
  // released with std::free.
  void* buffer = spng_get_png_buffer(ctx.get(), &size, &error);
  Check(error, "buffer");
  std::vector<std::uint8_t> file(static_cast<std::uint8_t*>(buffer),
                                 static_cast<std::uint8_t*>(buffer) + size);
  std::free(buffer);
  return file;
}

gfx::Bitmap ExpectedPixels(const PngPicture& p) {
  const int channels = ChannelsOf(p.colour);
  // This is the largest sample at this depth, e.g. 3 at depth 2 or 65535 at depth 16.
  const double top = (1 << p.bitDepth) - 1;
  gfx::Bitmap out(p.width, p.height, gfx::clBlack);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint16_t* s = &p.samples[(static_cast<std::size_t>(y) * p.width + x) * channels];
      double rgb[3];
      double alpha = 1;
      switch (p.colour) {
        case PngColour::kGrey:
        case PngColour::kGreyAlpha:
          rgb[0] = rgb[1] = rgb[2] = s[0] / top;
          if (p.colour == PngColour::kGreyAlpha) alpha = s[1] / top;
          // The grey key compares only the grey sample. A match makes the pixel fully transparent
          // and overrides any alpha sample.
          if (p.key && s[0] == (*p.key)[0]) alpha = 0;
          break;
        case PngColour::kRgb:
        case PngColour::kRgbAlpha:
          for (int c = 0; c < 3; ++c) rgb[c] = s[c] / top;
          if (p.colour == PngColour::kRgbAlpha) alpha = s[3] / top;
          if (p.key && s[0] == (*p.key)[0] && s[1] == (*p.key)[1] && s[2] == (*p.key)[2]) {
            alpha = 0;
          }
          break;
        case PngColour::kPalette:
          // at() throws for an index past the palette, so a short palette needs its samples kept
          // below its size.
          for (int c = 0; c < 3; ++c) rgb[c] = p.palette.at(s[0])[c] / 255.0;
          if (s[0] < p.paletteAlpha.size()) alpha = p.paletteAlpha[s[0]] / 255.0;
          break;
      }
      int v[3];
      // Compositing over white is done in double and rounded once. Opaque 16-bit grey 129 gives
      // 255 x 129 / 65535 = 0.502, which rounds to 1, while 128 gives 0.498, which rounds to 0.
      // Alpha 0 gives 255 whatever the colour.
      for (int c = 0; c < 3; ++c) v[c] = Round(255 * (rgb[c] * alpha + (1 - alpha)));
      out.SetPixel(x, y, gfx::MakeColour(v[0], v[1], v[2]));
    }
  }
  return out;
}

PngPicture SamplePngPicture(int width, int height, PngColour colour, int bitDepth) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colour = colour;
  p.bitDepth = bitDepth;
  const int channels = ChannelsOf(colour);
  const std::uint32_t levels = 1u << bitDepth;
  // 16-bit values around the edges where round(v x 255 / 65535) steps: v = 257 k + 128 rounds
  // down and 257 k + 129 up.
  const std::uint16_t edges[] = {0, 128, 129, 385, 386, 65406, 65407, 65535, 32767, 32768};
  // A seed derived from the kind and depth makes each picture draw a distinct but repeatable
  // sequence from a linear congruential step, reduced into range by % levels.
  std::uint32_t seed = 12345u + static_cast<std::uint32_t>(colour) * 31 + bitDepth;
  p.samples.resize(static_cast<std::size_t>(width) * height * channels);
  for (std::size_t i = 0; i < p.samples.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t random = (seed >> 8) % levels;
    // At 16 bits, every third sample cycles through `edges`. Otherwise every seventh sample counts
    // up through the levels (i / 7 modulo levels), so small depths meet every value, and the rest
    // are random.
    p.samples[i] = static_cast<std::uint16_t>(bitDepth == 16 && i % 3 == 0
                                                  ? edges[(i / 3) % std::size(edges)]
                                                  : (i % 7 == 0 ? i / 7 % levels : random));
  }
  if (colour == PngColour::kPalette) {
    for (std::uint32_t i = 0; i < levels; ++i) {
      // There is one entry per possible index, so every sample is a valid index. The uint8 casts
      // wrap: index 7 gives red 259 mod 256 = 3.
      p.palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 11 + 3)});
    }
  }
  return p;
}

std::vector<PngSample> PngSamples() {
  std::vector<PngSample> samples;
  const auto add = [&](std::string name, PngPicture picture) {
    samples.push_back({std::move(name), std::move(picture), {}});
  };
  using C = PngColour;
  for (int depth : {1, 2, 4, 8, 16})
    add("grey" + std::to_string(depth), SamplePngPicture(13, 7, C::kGrey, depth));
  for (int depth : {1, 2, 4, 8})
    add("palette" + std::to_string(depth), SamplePngPicture(13, 7, C::kPalette, depth));
  for (int depth : {8, 16}) {
    const std::string d = std::to_string(depth);
    add("rgb" + d, SamplePngPicture(13, 7, C::kRgb, depth));
    add("grey-alpha" + d, SamplePngPicture(13, 7, C::kGreyAlpha, depth));
    add("rgba" + d, SamplePngPicture(13, 7, C::kRgbAlpha, depth));
  }

  PngPicture greyKey = SamplePngPicture(13, 7, C::kGrey, 2);
  // Each key is a value the picture already holds, so some pixels turn transparent: grey8 uses
  // pixel 3's sample, grey16 uses pixel 0's (the edge value 0), rgb8 uses pixel 2's three samples
  // and rgb16 uses pixel 1's.
  greyKey.key = {{2, 0, 0}};
  add("grey2-trns", greyKey);
  PngPicture greyKey8 = SamplePngPicture(13, 7, C::kGrey, 8);
  greyKey8.key = {{greyKey8.samples[3], 0, 0}};
  add("grey8-trns", greyKey8);
  PngPicture greyKey16 = SamplePngPicture(13, 7, C::kGrey, 16);
  greyKey16.key = {{greyKey16.samples[0], 0, 0}};
  add("grey16-trns", greyKey16);
  PngPicture rgbKey = SamplePngPicture(13, 7, C::kRgb, 8);
  rgbKey.key = {{rgbKey.samples[6], rgbKey.samples[7], rgbKey.samples[8]}};
  add("rgb8-trns", rgbKey);
  PngPicture rgbKey16 = SamplePngPicture(13, 7, C::kRgb, 16);
  rgbKey16.key = {{rgbKey16.samples[3], rgbKey16.samples[4], rgbKey16.samples[5]}};
  add("rgb16-trns", rgbKey16);
  PngPicture paletteAlpha = SamplePngPicture(13, 7, C::kPalette, 4);
  paletteAlpha.paletteAlpha = {0, 255, 128, 1, 254, 77};  // fewer entries than the palette
  add("palette4-trns", paletteAlpha);
  PngPicture shortPalette = SamplePngPicture(13, 7, C::kPalette, 8);
  // Cutting the palette to 40 entries and reducing every index modulo 40 keeps each index inside
  // it, so ExpectedPixels' at() finds every entry.
  shortPalette.palette.resize(40);
  for (auto& s : shortPalette.samples) s %= 40;
  add("palette8-short", shortPalette);

  // 13 x 11 leaves some passes' last columns and rows partly filled; 1 x 1 and 3 x 2 leave
  // whole passes empty.
  for (auto [name, colour, depth, w, h] :
       std::initializer_list<std::tuple<const char*, C, int, int, int>>{
           {"interlaced-rgb8", C::kRgb, 8, 13, 11},
           {"interlaced-grey1", C::kGrey, 1, 13, 11},
           {"interlaced-palette4", C::kPalette, 4, 13, 11},
           {"interlaced-rgba16", C::kRgbAlpha, 16, 13, 11},
           {"interlaced-grey2-1x1", C::kGrey, 2, 1, 1},
           {"interlaced-grey-alpha8-3x2", C::kGreyAlpha, 8, 3, 2}}) {
    PngPicture p = SamplePngPicture(w, h, colour, depth);
    p.interlaced = true;
    add(name, p);
  }
  // Files are encoded only once every picture is final, each from the picture stored in its own
  // sample.
  for (PngSample& s : samples) s.file = EncodePng(s.picture);
  return samples;
}

}  // namespace testsupport
