// Sample-to-colour conversion for TIFF pixels: tables for single samples, packing loops for
// plain RGB, and exact 16-bit arithmetic for everything else.
#include "loader/tiff_pixels.h"

#include <algorithm>
#include <cstring>

namespace loader::tiff {
namespace {

constexpr std::uint64_t kMax = 65535;
constexpr std::uint64_t kMax2 = kMax * kMax;

// round(255 * n / d) for an odd d, which never leaves an exact half.
template <std::uint64_t D>
constexpr int Round8(std::uint64_t n) {
  return static_cast<int>((255 * n + D / 2) / D);
}

std::uint16_t Load16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Some writers store 8-bit values in the 16-bit palette; as other readers do, a palette
// with no entry above 255 is taken to be such a one.
std::vector<std::uint16_t> Palette16(const TiffLayout& l) {
  const std::size_t n = l.red.size();
  bool eightBit = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (l.red[i] > 255 || l.green[i] > 255 || l.blue[i] > 255) eightBit = false;
  }
  const std::uint16_t scale = eightBit ? 257 : 1;
  std::vector<std::uint16_t> out(3 * n);
  for (std::size_t i = 0; i < n; ++i) {
    out[3 * i] = static_cast<std::uint16_t>(l.red[i] * scale);
    out[3 * i + 1] = static_cast<std::uint16_t>(l.green[i] * scale);
    out[3 * i + 2] = static_cast<std::uint16_t>(l.blue[i] * scale);
  }
  return out;
}

// Three 8-bit samples to one colour value, the commonest row of all, built for the processors
// that can vectorise it.
#if defined(__x86_64__)
[[gnu::target_clones("avx2", "ssse3", "default")]]
#endif
void PackRgb(const std::uint8_t* __restrict in, gfx::Colour* __restrict out, std::uint32_t n) {
  // A 64-bit index: with a 32-bit one, 3 * i may wrap, and the compiler keeps the loop scalar.
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<gfx::Colour>(in[3 * i]) | (static_cast<gfx::Colour>(in[3 * i + 1]) << 8) |
             (static_cast<gfx::Colour>(in[3 * i + 2]) << 16);
  }
}

// The pixels of `count` samples of 8 / Per bits each, Per to a byte, from a table of Per pixels
// per byte value: a copy of fixed length per whole byte (a call to memcpy with a run-time length
// per byte costs more than the copy), and the pixels of a last byte that ends the row part way
// copied one by one, so that nothing is written past the row.
template <std::size_t Per>
void CopyPixelsOfBytes(const std::uint8_t* in, std::uint32_t count, const gfx::Colour* table,
                       gfx::Colour* out) {
  const std::size_t whole = count / Per;
  for (std::size_t i = 0; i < whole; ++i) {
    std::memcpy(out + i * Per, table + std::size_t{in[i]} * Per, Per * sizeof(gfx::Colour));
  }
  const std::size_t rest = count - whole * Per;
  if (rest == 0) return;
  const gfx::Colour* last = table + std::size_t{in[whole]} * Per;
  for (std::size_t k = 0; k < rest; ++k) out[whole * Per + k] = last[k];
}

}  // namespace

RowConverter::RowConverter(const TiffLayout& layout) : layout_(layout) {
  const int bits = layout.bitsPerSample;
  const std::uint32_t maxValue = (std::uint32_t{1} << bits) - 1;
  const std::uint32_t widen = 65535 / maxValue;
  if (layout.model == ColourModel::kPalette) palette16_ = Palette16(layout);
  const bool noAlpha = layout.alpha == Alpha::kNone;
  if (layout.colourSamples == 1 && noAlpha) {
    table_.resize(std::size_t{maxValue} + 1);
    for (std::uint32_t v = 0; v <= maxValue; ++v) {
      if (layout.model == ColourModel::kPalette) {
        const std::uint16_t* e = &palette16_[3 * v];
        table_[v] = gfx::MakeColour(Round8<kMax>(e[0]), Round8<kMax>(e[1]), Round8<kMax>(e[2]));
      } else {
        const std::uint32_t wide = v * widen;
        const int g = Round8<kMax>(layout.model == ColourModel::kMinIsWhite ? 65535 - wide : wide);
        table_[v] = gfx::MakeColour(g, g, g);
      }
    }
    if (bits <= 8) {
      path_ = Path::kByteTable;
      pixelsPerByte_ = 8 / bits;
      byteTable_.resize(256 * static_cast<std::size_t>(pixelsPerByte_));
      for (std::uint32_t b = 0; b < 256; ++b) {
        for (int k = 0; k < pixelsPerByte_; ++k) {
          const std::uint32_t v = (b >> (8 - bits * (k + 1))) & maxValue;
          byteTable_[b * static_cast<std::uint32_t>(pixelsPerByte_) +
                     static_cast<std::uint32_t>(k)] = table_[v];
        }
      }
    } else {
      path_ = Path::kSixteenBitTable;
    }
  } else if (layout.model == ColourModel::kRgb && noAlpha && bits == 8) {
    path_ = Path::kRgb8;
  } else if (layout.model == ColourModel::kRgb && noAlpha && bits == 16) {
    path_ = Path::kRgb16;
  } else {
    path_ = Path::kGeneral;
  }
}

bool RowConverter::UsesPlane(int p) const {
  if (!layout_.separatePlanes) return p == 0;
  return p < layout_.colourSamples || p == layout_.alphaSample;
}

void RowConverter::Convert(const std::uint8_t* const* planes, std::uint32_t count,
                           gfx::Colour* out) {
  switch (path_) {
    case Path::kByteTable:
      return ByteTable(planes[0], count, out);
    case Path::kSixteenBitTable:
      return SixteenBitTable(planes[0], count, out);
    case Path::kRgb8:
      return Rgb8(planes, count, out);
    case Path::kRgb16:
      return Rgb16(planes, count, out);
    case Path::kGeneral:
      return General(planes, count, out);
  }
}

void RowConverter::ByteTable(const std::uint8_t* in, std::uint32_t count, gfx::Colour* out) const {
  const gfx::Colour* table = byteTable_.data();
  switch (pixelsPerByte_) {
    case 1:
      return CopyPixelsOfBytes<1>(in, count, table, out);
    case 2:
      return CopyPixelsOfBytes<2>(in, count, table, out);
    case 4:
      return CopyPixelsOfBytes<4>(in, count, table, out);
    default:  // 8, one bit a sample
      return CopyPixelsOfBytes<8>(in, count, table, out);
  }
}

void RowConverter::SixteenBitTable(const std::uint8_t* in, std::uint32_t count,
                                   gfx::Colour* out) const {
  for (std::uint32_t i = 0; i < count; ++i) out[i] = table_[Load16(in + 2 * i)];
}

void RowConverter::Rgb8(const std::uint8_t* const* planes, std::uint32_t count,
                        gfx::Colour* out) const {
  if (layout_.separatePlanes) {
    const std::uint8_t *r = planes[0], *g = planes[1], *b = planes[2];
    for (std::uint32_t i = 0; i < count; ++i) {
      out[i] = r[i] | (gfx::Colour{g[i]} << 8) | (gfx::Colour{b[i]} << 16);
    }
    return;
  }
  const std::uint8_t* p = planes[0];
  if (layout_.samplesPerPixel == 3) return PackRgb(p, out, count);
  const std::size_t step = static_cast<std::size_t>(layout_.samplesPerPixel);
  for (std::uint32_t i = 0; i < count; ++i, p += step) {
    out[i] = p[0] | (gfx::Colour{p[1]} << 8) | (gfx::Colour{p[2]} << 16);
  }
}

void RowConverter::Rgb16(const std::uint8_t* const* planes, std::uint32_t count,
                         gfx::Colour* out) const {
  const bool separate = layout_.separatePlanes;
  const std::size_t step = separate ? 2 : 2 * static_cast<std::size_t>(layout_.samplesPerPixel);
  const std::uint8_t* r = planes[0];
  const std::uint8_t* g = separate ? planes[1] : planes[0] + 2;
  const std::uint8_t* b = separate ? planes[2] : planes[0] + 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = i * step;
    out[i] = gfx::MakeColour(Round8<kMax>(Load16(r + at)), Round8<kMax>(Load16(g + at)),
                             Round8<kMax>(Load16(b + at)));
  }
}

void RowConverter::Unpack(const std::uint8_t* const* planes, int sample, std::uint32_t count,
                          int slot, bool widen) {
  std::vector<std::uint16_t>& into = wide_[slot];
  if (into.size() < count) into.resize(count);
  const int bits = layout_.bitsPerSample;
  const bool separate = layout_.separatePlanes;
  const std::uint8_t* base = separate ? planes[sample] : planes[0];
  const std::uint64_t first = separate ? 0 : static_cast<std::uint64_t>(sample);
  const std::uint64_t step = separate ? 1 : static_cast<std::uint64_t>(layout_.samplesPerPixel);
  const std::uint32_t maxValue = (std::uint32_t{1} << bits) - 1;
  const std::uint32_t factor = widen ? 65535 / maxValue : 1;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t index = first + i * step;
    std::uint32_t v;
    if (bits == 16) {
      v = Load16(base + 2 * index);
    } else if (bits == 8) {
      v = base[index];
    } else {
      const std::uint64_t bit = index * static_cast<std::uint64_t>(bits);
      v = (base[bit >> 3] >> (8 - bits - static_cast<int>(bit & 7))) & maxValue;
    }
    into[i] = static_cast<std::uint16_t>(v * factor);
  }
}

void RowConverter::General(const std::uint8_t* const* planes, std::uint32_t count,
                           gfx::Colour* out) {
  const TiffLayout& l = layout_;
  const bool palette = l.model == ColourModel::kPalette;
  for (int s = 0; s < l.colourSamples; ++s) Unpack(planes, s, count, s, !palette);
  const bool hasAlpha = l.alpha != Alpha::kNone;
  if (hasAlpha) Unpack(planes, l.alphaSample, count, 4, true);
  const bool associated = l.alpha == Alpha::kAssociated;
  const bool cmyk = l.model == ColourModel::kCmyk;

  for (std::uint32_t i = 0; i < count; ++i) {
    // Each channel as the fraction n / d of full intensity, d = kMax or kMax^2 (CMYK).
    std::uint64_t n[3] = {0, 0, 0};
    switch (l.model) {
      case ColourModel::kMinIsWhite:
        n[0] = n[1] = n[2] = kMax - wide_[0][i];
        break;
      case ColourModel::kMinIsBlack:
        n[0] = n[1] = n[2] = wide_[0][i];
        break;
      case ColourModel::kPalette: {
        const std::uint16_t* e = &palette16_[3 * std::size_t{wide_[0][i]}];
        n[0] = e[0];
        n[1] = e[1];
        n[2] = e[2];
        break;
      }
      case ColourModel::kRgb:
        n[0] = wide_[0][i];
        n[1] = wide_[1][i];
        n[2] = wide_[2][i];
        break;
      case ColourModel::kCmyk: {
        const std::uint64_t k = kMax - wide_[3][i];
        for (int c = 0; c < 3; ++c) n[c] = (kMax - wide_[c][i]) * k;
        break;
      }
    }
    int rgb[3];
    if (!hasAlpha) {
      for (int c = 0; c < 3; ++c) rgb[c] = cmyk ? Round8<kMax2>(n[c]) : Round8<kMax>(n[c]);
    } else {
      const std::uint64_t a = wide_[4][i];
      for (int c = 0; c < 3; ++c) {
        // Over white paper, in units of 1 / (d * kMax).
        const std::uint64_t d = cmyk ? kMax2 : kMax;
        std::uint64_t x = associated ? n[c] * kMax + d * (kMax - a) : n[c] * a + d * (kMax - a);
        x = std::min(x, d * kMax);
        rgb[c] = cmyk ? Round8<kMax2 * kMax>(x) : Round8<kMax2>(x);
      }
    }
    out[i] = gfx::MakeColour(rgb[0], rgb[1], rgb[2]);
  }
}

}  // namespace loader::tiff
