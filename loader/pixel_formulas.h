// The exact formulas every decoder uses to bring samples to the bitmap's 8 bits per channel:
// 16-bit samples rounded once, transparency composited over white paper, CMYK inks to light.
//
// All divisions are by odd numbers, so the rounded quotients never meet a tie.
#pragma once

#include <cstdint>

#include "gfx/colour.h"

namespace loader {

// round(v x 255 / 65535).
constexpr std::uint32_t Widen16(std::uint32_t v) { return (v * 255 + 32767) / 65535; }

// round((c x a + 255 x (255 - a)) / 255): an 8-bit sample with 8-bit alpha over white.
constexpr std::uint32_t OverWhite8(std::uint32_t c, std::uint32_t a) {
  return (c * a + 255 * (255 - a) + 127) / 255;
}

// A 16-bit sample with 16-bit alpha over white, computed at 16 bits and rounded once to 8 bits:
// round((c x a + 65535 x (65535 - a)) x 255 / 65535^2).
constexpr std::uint32_t OverWhite16(std::uint32_t c, std::uint32_t a) {
  constexpr std::uint64_t kFull = std::uint64_t{65535} * 65535;
  const std::uint64_t over = std::uint64_t{c} * a + std::uint64_t{65535} * (65535 - a);
  return static_cast<std::uint32_t>((over * 255 + kFull / 2) / kFull);
}

// round((255 - ink) x (255 - black) / 255): the light one channel of CMYK leaves.
constexpr std::uint32_t InkToLight(std::uint32_t ink, std::uint32_t black) {
  return ((255 - ink) * (255 - black) + 127) / 255;
}

constexpr gfx::Colour Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}

constexpr gfx::Colour Grey(std::uint32_t v) { return v * 0x010101u; }

}  // namespace loader
