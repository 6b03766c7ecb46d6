// The texts a failing TIFF read reports.
#pragma once

#include <string>

#include "gfx/error.h"

namespace loader::tiff {

// The file is damaged or uses something we do not read; `reason` is libtiff's own short
// message, or ours for what we refuse before libtiff decodes anything.
inline gfx::GraphicsError NotValid(const std::string& reason) {
  return gfx::GraphicsError("TIFF image is not valid: " + reason);
}

// The file ends inside a strip or a tile, or reading it fails.
inline gfx::GraphicsError StreamReadError() { return gfx::GraphicsError("Stream read error"); }

inline gfx::GraphicsError OutOfMemory() { return gfx::GraphicsError("Out of memory"); }

}  // namespace loader::tiff
