// The preview is a document opened without a password under one short bound and the caller's
// stop, asked for page 1's thumbnail; every way that falls short is the empty bitmap.
#include "pdf/client/pdf_preview.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace pdfrender {

gfx::Bitmap PdfPreview(const std::string& path, int maxSide, const RenderOptions& options,
                       std::chrono::milliseconds bound, std::stop_token stop) {
  if (std::min(maxSide, kMaxThumbnailSide) <= 0 || stop.stop_requested()) return {};
  RenderOptions bounded = options;
  bounded.bound = bound;
  // A helper that closed its channel is not waited for: the preview is over either way.
  bounded.exitGrace = std::chrono::seconds{0};
  try {
    PdfDocument document(path, "", std::move(bounded), stop);
    return document.Thumbnail(0, maxSide, stop);  // the helper is killed and reaped after it
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace pdfrender
