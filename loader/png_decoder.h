// PNG pictures through libspng, decoded row by row straight into the bitmap.
//
// libspng hands out each row in the file's own sample format and our PngRowConverter applies
// the formulas; interlaced pictures are deinterlaced into their rows pass by pass, so no
// decode needs more than the bitmap and a few rows. Errors: "Stream read error" when the file
// ends early, "PNG image is not valid: <libspng's reason>" for a damaged or unsupported file,
// and the pixel-limit and memory errors of AllocatePicture.
#pragma once

#include "gfx/bitmap.h"
#include "gfx/bmp_source.h"
#include "loader/picture_loader.h"

namespace loader {

// The PNG picture in `source`, which starts with the PNG signature.
gfx::Bitmap DecodePng(gfx::bmp::Source& source, const LoadLimits& limits);

}  // namespace loader
