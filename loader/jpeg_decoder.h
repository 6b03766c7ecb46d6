// JPEG pictures through libjpeg, decoded a band of rows at a time straight into the bitmap.
//
// The file is read in chunks as libjpeg asks for it; only a progressive (or otherwise
// multi-scan) picture needs more than the bitmap and a band of rows: libjpeg keeps its DCT
// coefficients whole, which the memory check counts. The EXIF orientation is applied. Errors:
// "Stream read error" when the file ends before the picture does, or its compressed data runs
// out (at the end-of-image marker) before the last row, as soon as libjpeg meets it rather than
// after the rows it would make up; "JPEG image is not valid: <libjpeg's reason>" for a damaged
// or unsupported file (also a progressive file of more than kMaxJpegScans scans), and the
// pixel-limit and memory errors of AllocatePicture. libjpeg's other warnings (extraneous bytes
// and the like) are ignored.
#pragma once

#include <stop_token>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "loader/picture_loader.h"
#include "loader/source.h"

namespace loader {

inline constexpr int kMaxJpegScans = 1000;

// The JPEG picture in `source`, which starts with a start-of-image marker. With scaleDenominator
// 2, 4 or 8 libjpeg's DCT scaling gives a picture that much smaller (for previews).
gfx::Bitmap DecodeJpeg(Source& source, const LoadLimits& limits, int scaleDenominator = 1);

// A reduced picture no larger than maxSize (aspect kept, never enlarged), for a file dialog's
// preview: decoded at the strongest DCT scaling (down to 1/8) that still leaves at least the
// preview's size, turned upright, then reduced by AND as the picture view reduces. A `stop`
// asked for before the end gives the empty bitmap. Same errors as DecodeJpeg.
gfx::Bitmap JpegThumbnail(Source& source, gfx::Size maxSize, const LoadLimits& limits,
                          std::stop_token stop = {});

}  // namespace loader
