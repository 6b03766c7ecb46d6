// The three texts a failing BMP read reports, shared by the decoder's parts.
#pragma once

#include "gfx/error.h"

namespace gfx::bmp {

// The file ends inside a part the decoder must read whole, or reading it fails.
inline GraphicsError StreamReadError() { return GraphicsError("Stream read error"); }

// The file is not a BMP picture of a kind the decoder accepts.
inline GraphicsError InvalidImage() { return GraphicsError("Bitmap image is not valid"); }

inline GraphicsError OutOfMemory() { return GraphicsError("Out of memory"); }

}  // namespace gfx::bmp
