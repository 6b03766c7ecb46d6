// The first page of a PDF document as a small picture, for a file dialog's preview.
//
// The render helper makes it (poppler never runs in this process), in one short exchange: open
// without a password, then page 1's thumbnail. Anything short of that picture within the time
// bound, or a stop asked for meanwhile, ends the helper at once and gives the empty bitmap;
// nothing is thrown.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>

#include "gfx/bitmap.h"
#include "pdf/client/pdf_document.h"

namespace pdfrender {

inline constexpr std::chrono::milliseconds kPreviewBound{2000};

// Page 1 of the document at `path` within maxSide x maxSide (at most kMaxThumbnailSide), or the
// empty bitmap. options gives the helper's path and test switches; its time limits are not used.
gfx::Bitmap PdfPreview(const std::string& path, int maxSide, const RenderOptions& options,
                       std::chrono::milliseconds bound = kPreviewBound, std::stop_token stop = {});

}  // namespace pdfrender
