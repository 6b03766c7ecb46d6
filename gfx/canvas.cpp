#include "gfx/canvas.h"
