// What every exchange of the window's side with the render helper shares: reading the replies
// that carry pages and thumbnails, each field checked, and the arguments a helper starts with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "pdf/protocol/protocol.h"

namespace pdfrender {

// The page sizes of a Pages reply. Throws ChannelError (Malformed) for a count or size out of
// range.
std::vector<PageSize> ReadPages(const Message& message);

// The picture of a ThumbnailPixels reply asked for within maxSide x maxSide, its top bytes
// cleared. Throws ChannelError (Malformed) for a size out of range or a short payload.
gfx::Bitmap ReadThumbnail(const Message& message, int maxSide);

// The reason of an Invalid or RenderFailed reply, made fit to show.
std::string ReadReason(const Message& message);

// The largest thumbnail's pixels, which a helper that makes thumbnails has room for.
inline constexpr std::size_t kThumbnailBytes =
    std::size_t{kMaxThumbnailSide} * kMaxThumbnailSide * 4;

// The helper's arguments: its address-space limit, enough for poppler beside a document of
// fileSize bytes and a picture of pictureBytes, then the test-only switches.
std::vector<std::string> HelperArguments(std::size_t fileSize, std::size_t pictureBytes,
                                         const std::vector<std::string>& testSwitches);

}  // namespace pdfrender
