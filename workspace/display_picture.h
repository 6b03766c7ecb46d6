// The type of the display copy: the picture the picture view shows, the loaded picture with the
// border lines and the curve drawn on it.
//
// Everything that holds, passes or shows the display copy names it by this one name, so that a
// change of how it is stored touches this line and the code that draws on it, nothing else.
#pragma once

#include "gfx/copy_on_write_bitmap.h"

namespace workspace {

// It shares SrcBitmap's pixels except in the tiles drawn on: every command that changes
// SrcBitmap's pixels (Erase) or gives it new ones (a load) redraws the display copy whole right
// after, or the shared tiles would show the new picture under the old lines.
using DisplayPicture = gfx::CopyOnWriteBitmap;

}  // namespace workspace
