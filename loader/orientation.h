// Turning a picture as stored into the picture as meant to be seen, for the orientations of EXIF
// and of TIFF's Orientation tag (1 to 8), as rows arrive from a decoder.
//
// Orientation 1 is upright; 2 mirrors left to right; 3 turns by 180 degrees; 4 mirrors top to
// bottom; 5 transposes (stored rows become columns); 6 turns by 90 degrees clockwise; 7
// transposes the other way; 8 turns by 90 degrees anticlockwise. 5 to 8 swap width and height.
#pragma once

#include "gfx/bitmap.h"
#include "gfx/geometry.h"

namespace loader {

// The size of the picture to show for a stored picture of `stored` size.
gfx::Size OrientedSize(int orientation, gfx::Size stored);

// Where stored pixel (x, y) of a stored picture of `stored` size is shown.
gfx::Point OrientedPoint(int orientation, gfx::Size stored, gfx::Point p);

// Writes `count` stored rows from `firstRow` on, held one after another in `rows` (each
// stored.width wide), into `picture`, which has OrientedSize(orientation, stored).
void PlaceStoredRows(int orientation, gfx::Size stored, const gfx::Colour* rows, int firstRow,
                     int count, gfx::Bitmap& picture);

}  // namespace loader
