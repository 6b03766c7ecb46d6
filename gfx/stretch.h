// Stretching copies between pictures (plain bitmaps, and tiled copy-on-write ones on one side), and
// the bookkeeping a scaled view of a bitmap needs to keep its image up to date piece by piece.
//
// The mapping, per axis, with source start s0, source size sw and destination size dw:
// destination pixel d (counted from the destination rectangle's near edge) takes the source
// pixels from s0 + floor(d*sw/dw) up to, but excluding,
// max(s0 + floor((d+1)*sw/dw), s0 + floor(d*sw/dw) + 1). Enlarging thus repeats source pixels;
// shrinking combines the source pixels of one destination pixel by bitwise AND of their colour
// values, which keeps thin dark lines on light paper visible. Source pixels outside the source
// bitmap count as white. Rectangles may lie anywhere in the 32-bit range; the work done grows
// with the destination pixels computed and the source pixels they read, never with the whole
// bitmaps.
#pragma once

#include "gfx/bitmap.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/geometry.h"

namespace gfx {

// Writes the pixels of `destRect` that also lie in `onlyDest` and in `dest`, each computed from
// `sourceRect` of `source` with the full destRect <-> sourceRect mapping, so refreshing a part
// gives exactly the pixels a full recomputation would. An empty source or destination rectangle
// writes nothing. `dest` and `source` may be the same bitmap.
void StretchCopy(Bitmap& dest, const Rect& destRect, const Bitmap& source, const Rect& sourceRect,
                 const Rect& onlyDest);
void StretchCopy(Bitmap& dest, const Rect& destRect, const CopyOnWriteBitmap& source,
                 const Rect& sourceRect, const Rect& onlyDest);
void StretchCopy(CopyOnWriteBitmap& dest, const Rect& destRect, const Bitmap& source,
                 const Rect& sourceRect, const Rect& onlyDest);

// The smallest destination rectangle (inside destRect) whose pixels read a source pixel of
// `sourceChange` under the destRect <-> sourceRect mapping; empty when none does.
Rect DestPixelsCovering(const Rect& destRect, const Rect& sourceRect, const Rect& sourceChange);

// The other way round: the smallest source rectangle (inside sourceRect) holding every source
// pixel that the destination pixels `destPixels` (clipped to destRect) read; empty when none.
Rect SourcePixelsRead(const Rect& destRect, const Rect& sourceRect, const Rect& destPixels);

}  // namespace gfx
