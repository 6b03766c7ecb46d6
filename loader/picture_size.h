// The one check of a picture's size, made before anything is allocated for it: the pixel limit,
// and the memory a new picture costs. Every decoder, every preview and the PDF path ask it, and
// the answer is a value, so that each caller turns a refusal into its error (ThrowIfRefused) or
// its text without working out again why the picture was refused.
#pragma once

#include <cstdint>

namespace loader {

inline constexpr std::uint64_t kDefaultPixelLimit = std::uint64_t{1} << 30;

// Why a picture cannot be loaded; kNone when it can.
enum class SizeRefusal { kNone, kTooManyPixels, kTooLittleMemory };

// The pixel limit: kTooManyPixels for a side beyond an int or more than pixelLimit pixels.
SizeRefusal CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t pixelLimit);

// The memory a loaded width x height picture costs the program: the picture, and what its
// display copy needs beyond the pixels it shares with the picture (its tile table and the tiles
// a few lines across the width make its own). Both sides must fit in an int.
std::uint64_t LoadedPictureBytes(std::uint64_t width, std::uint64_t height);

// The memory: kTooLittleMemory when a new width x height picture and `workingBytes` of a
// decoder's own do not both fit into availableBytes. Both sides must fit in an int.
SizeRefusal CheckPictureMemory(std::uint64_t width, std::uint64_t height,
                               std::uint64_t availableBytes, std::uint64_t workingBytes = 0);

// The user's error for a refusal: "Bitmap image is not valid" for too many pixels, "Out of
// memory" for too little memory. Returns for kNone.
void ThrowIfRefused(SizeRefusal refusal);

}  // namespace loader
