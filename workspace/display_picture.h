// The type of the display copy: the picture the picture view shows, the loaded picture with the
// border lines and the curve drawn on it.
//
// Everything that holds, passes or shows the display copy names it by this one name, so that a
// change of how it is stored touches this line and the code that draws on it, nothing else.
#pragma once

#include "gfx/bitmap.h"

namespace workspace {

using DisplayPicture = gfx::Bitmap;

}  // namespace workspace
