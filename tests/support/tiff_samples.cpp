// The TIFF sample table and the reference conversion its expected pictures come from.
#include "tests/support/tiff_samples.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace testsupport {
namespace {

using Real = long double;

// Returns true when every palette value fits in 8 bits, in which case the palette is read as
// 0..255 instead of 0..65535. Palette() puts 255 or 65535 in entry 0, so its two kinds are always
// told apart.
bool EightBitPalette(const TiffPicture& p) {
  return std::all_of(p.palette.begin(), p.palette.end(), [](std::uint16_t v) { return v < 256; });
}

// Scales a fraction to 0..255 with std::lround, so 0.5 maps to 128 (127.5 rounded away from zero).
int ToByte(Real fraction) { return static_cast<int>(std::lround(fraction * 255)); }

// Each colour channel of stored pixel `i` as a fraction of full intensity, alpha composited.
void Channels(const TiffPicture& p, std::size_t i, Real out[3]) {
  const Real max = static_cast<Real>((1u << p.bits) - 1);
  // `values` holds each pixel's samples side by side, so pixel i starts at index i x samples.
  const std::uint32_t* s = &p.values[i * static_cast<std::size_t>(p.samples)];
  const auto f = [&](int k) { return static_cast<Real>(s[k]) / max; };
  int colourSamples = 1;
  // A JPEG picture stored as YCbCr is described by its RGB values, so it takes the RGB case.
  // colourSamples counts the samples that come before any extra samples.
  switch (p.compression == COMPRESSION_JPEG && p.jpegYCbCr ? PHOTOMETRIC_RGB : p.photometric) {
    case PHOTOMETRIC_MINISWHITE:
      out[0] = out[1] = out[2] = 1 - f(0);
      break;
    case PHOTOMETRIC_MINISBLACK:
      out[0] = out[1] = out[2] = f(0);
      break;
    case PHOTOMETRIC_PALETTE: {
      const Real full = EightBitPalette(p) ? 255 : 65535;
      const std::size_t n = std::size_t{1} << p.bits;
      // The colour map holds all reds, then all greens, then all blues, each 2^bits long. With 4
      // bits, the green of index 5 is entry 16 + 5 = 21.
      for (int c = 0; c < 3; ++c) out[c] = p.palette[static_cast<std::size_t>(c) * n + s[0]] / full;
      break;
    }
    case PHOTOMETRIC_RGB:
      colourSamples = 3;
      for (int c = 0; c < 3; ++c) out[c] = f(c);
      break;
    case PHOTOMETRIC_SEPARATED:
      colourSamples = 4;
      // Inks become light: each colour is its ink's complement times K's complement, so C = 0.2
      // and K = 0.5 give red 0.8 x 0.5 = 0.4.
      for (int c = 0; c < 3; ++c) out[c] = (1 - f(c)) * (1 - f(3));
      break;
  }
  // Only the first alpha among the extra samples counts, since the loop breaks after it, and
  // unspecified extra samples are skipped. The alpha sample follows the colour samples, so grey
  // plus alpha reads sample 1.
  for (std::size_t e = 0; e < p.extraSamples.size(); ++e) {
    const std::uint16_t type = p.extraSamples[e];
    if (type != EXTRASAMPLE_ASSOCALPHA && type != EXTRASAMPLE_UNASSALPHA) continue;
    const Real a = f(colourSamples + static_cast<int>(e));
    for (int c = 0; c < 3; ++c) {
      // Unassociated alpha is composited over white as c x a + 1 - a. Associated colour is already
      // multiplied by alpha, so only 1 - a is added, capped at 1: a = 0.5 and a stored 0.25 give
      // 0.75.
      out[c] = type == EXTRASAMPLE_UNASSALPHA ? out[c] * a + (1 - a)
                                              : std::min<Real>(1, out[c] + (1 - a));
    }
    break;
  }
}

// Where stored pixel (x, y) of a w x h picture lands once the orientation is applied.
gfx::Point Upright(int orientation, int x, int y, int w, int h) {
  // Cases 5 to 8 swap the axes, so their results index an h x w picture: under orientation 6,
  // pixel (0, 0) of a 5 x 3 picture lands at (2, 0) of the 3 x 5 result. Values outside 2 to 8
  // leave pixels in place.
  switch (orientation) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {h - 1 - y, x};
    case 7:
      return {h - 1 - y, w - 1 - x};
    case 8:
      return {y, w - 1 - x};
    default:
      return {x, y};
  }
}

TiffPicture Picture(std::uint32_t w, std::uint32_t h, int bits, int samples,
                    std::uint16_t photometric, std::uint16_t compression, std::uint32_t seed) {
  TiffPicture p;
  p.width = w;
  p.height = h;
  p.bits = bits;
  p.samples = samples;
  p.photometric = photometric;
  p.compression = compression;
  // SampleValues forces the first sample to 0 and the second to the depth's maximum.
  p.values = SampleValues(std::size_t{w} * h * static_cast<std::size_t>(samples), bits, seed);
  return p;
}

std::vector<std::uint16_t> Palette(int bits, bool eightBit) {
  const std::size_t n = std::size_t{1} << bits;
  std::vector<std::uint16_t> map(3 * n);
  for (std::size_t i = 0; i < 3 * n; ++i) {
    // This is a fixed arithmetic spread of values. Entry 0, the red of index 0, is then set to the
    // top value, which also lets EightBitPalette tell the 16-bit map from the 8-bit one.
    const std::uint32_t v = static_cast<std::uint32_t>(i * 40503u + 12345u);
    map[i] = static_cast<std::uint16_t>(eightBit ? v % 256 : v % 65536);
  }
  map[0] = eightBit ? 255 : 65535;  // one entry at full intensity
  return map;
}

// 16-bit values on both sides of each rounding step's half-way point, and the ends.
std::vector<std::uint32_t> RoundingValues(std::size_t count) {
  // The fixed values cover both ends and the steps around 0 and 32767.5. When count is below their
  // number, resize cuts them.
  std::vector<std::uint32_t> v = {0, 1, 128, 129, 257, 32767, 32768, 65407, 65408, 65534, 65535};
  // k advances by 37 modulo 255, and since 37 shares no factor with 255 it visits every step
  // before repeating. For k = 0, half = 65535 / 510 = 128: 128 / 257 is just under 0.5 in 8-bit
  // terms, while 129 is just over.
  for (std::uint32_t k = 0; v.size() < count; k = (k + 37) % 255) {
    const std::uint32_t half = (2 * k + 1) * 65535 / 510;  // just below k + 1/2 in 8-bit terms
    v.push_back(half);
    v.push_back(half + 1);
  }
  v.resize(count);
  return v;
}

}  // namespace

std::vector<std::uint32_t> SampleValues(std::size_t count, int bits, std::uint32_t seed) {
  const std::uint32_t max = (1u << bits) - 1;
  std::vector<std::uint32_t> v(count);
  // The seed goes through a multiplicative hash before the linear congruential steps, so nearby
  // seeds give unrelated sequences. Bits 8 and up of the state are masked down to the depth.
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    v[i] = (state >> 8) & max;
  }
  // Every picture with two or more samples holds both ends of its range.
  if (count > 0) v[0] = 0;
  if (count > 1) v[1] = max;
  return v;
}

std::vector<std::uint32_t> SmoothValues(std::uint32_t width, std::uint32_t height, int samples) {
  std::vector<std::uint32_t> v;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int s = 0; s < samples; ++s) {
        // This builds a gentle ramp of 2 per column, 3 per row and 20 per sample, which lossy JPEG
        // keeps close. For the 37 x 21 pictures below, the largest value is 40 + 72 + 60 + 40 =
        // 212, so the modulo never wraps.
        v.push_back(static_cast<std::uint32_t>(40 + 2 * x + 3 * y + 20 * s) % 256);
      }
    }
  }
  return v;
}

TiffPicture RgbTiffPage(const gfx::Bitmap& picture) {
  // The page is interleaved red, green and blue per pixel of `picture`, row by row, compressed
  // with LZW.
  TiffPicture p;
  p.width = static_cast<std::uint32_t>(picture.Width());
  p.height = static_cast<std::uint32_t>(picture.Height());
  p.samples = 3;
  p.photometric = PHOTOMETRIC_RGB;
  p.compression = COMPRESSION_LZW;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const gfx::Colour c = picture.Pixel(x, y);
      p.values.insert(p.values.end(), {static_cast<std::uint32_t>(gfx::RedOf(c)),
                                       static_cast<std::uint32_t>(gfx::GreenOf(c)),
                                       static_cast<std::uint32_t>(gfx::BlueOf(c))});
    }
  }
  return p;
}

gfx::Bitmap ExpectedTiffPicture(const TiffPicture& p) {
  const int w = static_cast<int>(p.width), h = static_cast<int>(p.height);
  // Orientations 5 to 8 swap the width and height of the expected picture.
  const bool transposed = p.orientation >= 5;
  gfx::Bitmap picture(transposed ? h : w, transposed ? w : h, gfx::clBlack);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Real c[3] = {0, 0, 0};
      // Pixels are read in stored order and placed through Upright, so the result is what a reader
      // shows once the orientation is applied.
      Channels(p, static_cast<std::size_t>(y) * p.width + static_cast<std::size_t>(x), c);
      const gfx::Point at = Upright(p.orientation, x, y, w, h);
      picture.SetPixel(at.x, at.y, gfx::MakeColour(ToByte(c[0]), ToByte(c[1]), ToByte(c[2])));
    }
  }
  return picture;
}

std::vector<TiffSample> TiffSamples() {
  std::vector<TiffSample> all;
  const auto add = [&](const std::string& name, TiffPicture p,
                       const std::function<void(TiffPicture&)>& change = {}, int tolerance = 0) {
    // The expected picture and the file both come from the same TiffPicture after `change`. The
    // tolerance defaults to 0, which means an exact match.
    if (change) change(p);
    all.push_back({name, ExpectedTiffPicture(p), tolerance, EncodeTiff({p})});
  };
  // strips(n) returns a change that sets n rows per strip. tiles sets 16-pixel tiles, which leave
  // partial tiles at the right and bottom of the 37 x 21 pictures.
  const auto strips = [](std::uint32_t rows) {
    return [rows](TiffPicture& p) { p.rowsPerStrip = rows; };
  };
  const auto tiles = [](TiffPicture& p) { p.tileSide = 16; };

  // Black and white, as scanners write it.
  add("bw-none", Picture(13, 7, 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 1), strips(3));
  add("bw-g4-min-is-white",
      Picture(37, 21, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 2));
  add("bw-g3", Picture(37, 21, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, 3), strips(8));
  add("bw-packbits-lsb-first",
      Picture(13, 7, 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, 4),
      [](TiffPicture& p) { p.fillOrder = FILLORDER_LSB2MSB; });
  add("bw-g4-tiles", Picture(37, 21, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 5),
      tiles);

  // Grey of every depth.
  add("grey2-lzw", Picture(13, 7, 2, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 6), strips(2));
  add("grey4-deflate", Picture(13, 7, 4, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_ADOBE_DEFLATE, 7));
  add("grey8-packbits-min-is-white",
      Picture(13, 7, 8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS, 8));
  add("grey16-rounding", Picture(13, 7, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 9),
      [](TiffPicture& p) { p.values = RoundingValues(p.values.size()); });
  add("grey16-min-is-white-tiles",
      Picture(37, 21, 16, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_DEFLATE, 10), tiles);

  // Palettes.
  for (int bits : {1, 2, 4, 8}) {
    add("palette" + std::to_string(bits) + "-lzw",
        Picture(13, 7, bits, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW,
                11 + static_cast<std::uint32_t>(bits)),
        [bits](TiffPicture& p) { p.palette = Palette(bits, false); });
  }
  add("palette8-eight-bit-entries", Picture(13, 7, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, 20),
      [](TiffPicture& p) { p.palette = Palette(8, true); });
  add("palette4-tiles", Picture(37, 21, 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS, 21),
      [&](TiffPicture& p) {
        p.palette = Palette(4, false);
        tiles(p);
      });

  // RGB.
  add("rgb8-none", Picture(13, 7, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 30), strips(2));
  add("rgb8-lzw-tiles", Picture(37, 21, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 31), tiles);
  add("rgb8-deflate-separate", Picture(13, 7, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 32),
      [](TiffPicture& p) {
        p.separatePlanes = true;
        p.rowsPerStrip = 3;
      });
  add("rgb8-separate-tiles", Picture(37, 21, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, 33),
      [&](TiffPicture& p) {
        p.separatePlanes = true;
        tiles(p);
      });
  add("rgb16-lzw", Picture(13, 7, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 34),
      [](TiffPicture& p) { p.values = RoundingValues(p.values.size()); });
  add("rgb16-separate", Picture(13, 7, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 35),
      [](TiffPicture& p) { p.separatePlanes = true; });
  add("rgb4", Picture(13, 7, 4, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 36));
  add("rgb8-extra-unspecified", Picture(13, 7, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, 37),
      [](TiffPicture& p) { p.extraSamples = {EXTRASAMPLE_UNSPECIFIED}; });

  // Transparency over white paper.
  add("rgba8-unassociated", Picture(13, 7, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, 40),
      [](TiffPicture& p) { p.extraSamples = {EXTRASAMPLE_UNASSALPHA}; });
  add("rgba8-associated", Picture(13, 7, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, 41),
      [](TiffPicture& p) {
        p.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
        // Premultiplied colour never exceeds its alpha.
        for (std::size_t i = 0; i < p.values.size(); i += 4) {
          // Reducing each colour modulo alpha + 1 keeps it at most alpha: alpha 10 and colour 200
          // give 200 % 11 = 2.
          for (int c = 0; c < 3; ++c)
            p.values[i + static_cast<std::size_t>(c)] %= p.values[i + 3] + 1;
        }
      });
  add("rgba16-unassociated", Picture(13, 7, 16, 4, PHOTOMETRIC_RGB, COMPRESSION_DEFLATE, 42),
      [](TiffPicture& p) { p.extraSamples = {EXTRASAMPLE_UNASSALPHA}; });
  add("rgba8-separate-tiles", Picture(37, 21, 8, 4, PHOTOMETRIC_RGB, COMPRESSION_LZW, 43),
      [&](TiffPicture& p) {
        p.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        p.separatePlanes = true;
        tiles(p);
      });
  add("grey-alpha8", Picture(13, 7, 8, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 44),
      [](TiffPicture& p) { p.extraSamples = {EXTRASAMPLE_UNASSALPHA}; });
  add("palette-alpha", Picture(13, 7, 8, 2, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, 45),
      [](TiffPicture& p) {
        p.palette = Palette(8, false);
        p.extraSamples = {EXTRASAMPLE_UNASSALPHA};
      });

  // CMYK.
  add("cmyk8", Picture(13, 7, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, 50));
  add("cmyk16-lzw", Picture(13, 7, 16, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, 51));
  add("cmyk8-separate", Picture(13, 7, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_PACKBITS, 52),
      [](TiffPicture& p) { p.separatePlanes = true; });
  add("cmyka8", Picture(13, 7, 8, 5, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, 53),
      [](TiffPicture& p) { p.extraSamples = {EXTRASAMPLE_UNASSALPHA}; });

  // Every orientation, in strips and in tiles.
  for (std::uint16_t o = 1; o <= 8; ++o) {
    // Each orientation is tried on a small interleaved RGB picture and on a tiled 1-bit picture
    // whose 37 x 21 size leaves partial tiles.
    add("orientation" + std::to_string(o),
        Picture(5, 3, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 60 + o),
        [o](TiffPicture& p) { p.orientation = o; });
    add("orientation" + std::to_string(o) + "-tiles",
        Picture(37, 21, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 70 + o),
        [o, &tiles](TiffPicture& p) {
          p.orientation = o;
          tiles(p);
        });
  }

  // JPEG, lossy: smooth pictures and a tolerance.
  const auto smooth = [](std::uint32_t w, std::uint32_t h, int samples, std::uint16_t photometric) {
    // Seed 0 has no effect because SmoothValues replaces the values. 16 rows per strip splits a 37
    // x 21 picture into two strips.
    TiffPicture p = Picture(w, h, 8, samples, photometric, COMPRESSION_JPEG, 0);
    p.values = SmoothValues(w, h, samples);
    p.rowsPerStrip = 16;
    return p;
  };
  // Lossy pictures are compared with a per-channel tolerance. The YCbCr ones get twice as much as
  // plain grey and RGB.
  add("jpeg-grey", smooth(37, 21, 1, PHOTOMETRIC_MINISBLACK), {}, 4);
  add("jpeg-rgb", smooth(37, 21, 3, PHOTOMETRIC_RGB), {}, 4);
  add(
      "jpeg-ycbcr", smooth(37, 21, 3, PHOTOMETRIC_RGB), [](TiffPicture& p) { p.jpegYCbCr = true; },
      8);
  add(
      "jpeg-ycbcr-tiles", smooth(37, 21, 3, PHOTOMETRIC_RGB),
      [&](TiffPicture& p) {
        p.jpegYCbCr = true;
        tiles(p);
      },
      8);

  // BigTIFF.
  {
    TiffPicture p = Picture(13, 7, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 90);
    // This sample goes through push_back directly because add calls EncodeTiff without the second
    // argument, which is set to true here.
    all.push_back({"bigtiff-rgb8-lzw", ExpectedTiffPicture(p), 0, EncodeTiff({p}, true)});
  }
  return all;
}

}  // namespace testsupport
