#include "gfx/bmp_decoder.h"
