// Converting rows of PNG samples, as libspng hands them out in the file's own format (16-bit
// samples in host order), into bitmap rows with the exact formulas of pixel_formulas.h.
//
// Grey, palette and 1, 2, 4, 8 and 16-bit samples expand to RGB; alpha and tRNS are composited
// over white. A palette index beyond the palette makes the row invalid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/colour.h"

namespace loader {

enum class PngColourType { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgbAlpha = 6 };

struct PngPaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// What a row's samples mean, from the file's IHDR, PLTE and tRNS chunks.
struct PngSampleFormat {
  PngColourType colourType = PngColourType::kRgb;
  int bitDepth = 8;
  std::vector<PngPaletteEntry> palette;  // the PLTE entries, alpha from tRNS
  // The tRNS colour key of grey and RGB pictures in sample units: grey uses `red` alone.
  std::optional<std::array<std::uint16_t, 3>> transparentKey;
};

class PngRowConverter {
 public:
  // Throws "PNG image is not valid: ..." for a format the PNG standard does not allow.
  explicit PngRowConverter(const PngSampleFormat& format);

  // Bytes of one raw row of `width` pixels.
  std::uint64_t RawRowBytes(std::uint64_t width) const;

  // Converts the pixels x = first, first + step, ... below width of the raw row (laid out at
  // their full-width places) into out[x]. Returns false when a palette index lies beyond the
  // palette.
  bool Convert(const std::uint8_t* raw, std::uint32_t first, std::uint32_t step,
               std::uint32_t width, gfx::Colour* out) const;

 private:
  PngColourType colourType_;
  int bitDepth_;
  int channels_;
  // Grey and palette pictures of up to 8 bits map each sample through this table; entries a
  // palette does not give hold kInvalidColour.
  bool tabled_ = false;
  std::array<gfx::Colour, 256> table_{};
  std::optional<std::array<std::uint16_t, 3>> key_;
};

}  // namespace loader
