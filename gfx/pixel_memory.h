// Where large pictures' pixels live: each in a mapping of its own, asked for huge pages, and
// given back to the system whole when the picture goes.
//
// Through the allocator, a freed picture could stay in the process (a heap that is not trimmed,
// or memory kept for the next allocation of that size), so that the process would hold more
// than its current picture for good. A mapping of its own is returned by munmap at once. Its
// start is aligned to a huge page, so that every 2 MB of the picture can be one page when the
// system grants huge pages: a fault then zeroes 2 MB at once instead of 4 KB 512 times.
//
// A large mapping is unmapped on a thread of its own: the kernel takes tens of milliseconds to
// free a few hundred megabytes of small pages, which a load would otherwise pay after its new
// picture is in place. That thread exits once the mapping is gone, and the next mapping waits
// for it, so a load never finds an earlier picture still held besides the one it replaces.
#pragma once

#include <cstddef>

#include "gfx/colour.h"

namespace gfx {

// Pixel buffers of at least this many bytes get a mapping of their own; smaller ones (tiles,
// thumbnails, test pictures) come from the allocator, where they cost no system call.
inline constexpr std::size_t kSmallestMappedPixels = std::size_t{1} << 20;

// `bytes` of new, zero-filled memory in a private mapping of their own, not yet touched (so not
// yet resident); throws std::bad_alloc when the system refuses. Waits until mappings given back
// earlier are gone. bytes > 0.
Colour* MapPixels(std::size_t bytes);

// Gives the mapping MapPixels(bytes) returned back to the system, a large one on a thread that
// has gone once the memory has.
void UnmapPixels(Colour* pixels, std::size_t bytes);

// Returns once every mapping given to UnmapPixels so far is gone.
void WaitForUnmappedPixels();

// The bytes in mappings from MapPixels not yet given back to the system (those UnmapPixels is
// still releasing included).
std::size_t MappedPixelBytes();

}  // namespace gfx
