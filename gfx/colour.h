// Colour values and the named colours of the graphics layer.
//
// A colour is a 32-bit value 0x00BBGGRR: red in the low byte, then green, then blue; the top
// byte of a pixel is always 0. kInvalidColour (0xFFFFFFFF) is what a read outside a bitmap
// gives; it is a value, never a stored pixel.
#pragma once

#include <cstdint>

namespace gfx {

using Colour = std::uint32_t;

inline constexpr Colour kInvalidColour = 0xFFFFFFFFu;

inline constexpr Colour clBlack = 0x000000u;
inline constexpr Colour clWhite = 0xFFFFFFu;
inline constexpr Colour clGreen = 0x008000u;
inline constexpr Colour clLime = 0x00FF00u;
inline constexpr Colour clYellow = 0x00FFFFu;
inline constexpr Colour clBtnFace = 0xF0F0F0u;  // the usual face colour of desktop controls

constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFFu); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFFu); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFFu); }
constexpr Colour MakeColour(int r, int g, int b) {
  return static_cast<Colour>(r & 0xFF) | (static_cast<Colour>(g & 0xFF) << 8) |
         (static_cast<Colour>(b & 0xFF) << 16);
}

// The squared distance between the colours (r1, g1, b1) and (r2, g2, b2): the sum of the squared
// channel differences, the measure the scan and the colour calibration compare colours by.
constexpr int SquaredColourDistance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}
constexpr int SquaredColourDistance(Colour a, Colour b) {
  return SquaredColourDistance(RedOf(a), GreenOf(a), BlueOf(a), RedOf(b), GreenOf(b), BlueOf(b));
}

}  // namespace gfx
