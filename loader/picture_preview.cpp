// Choosing the preview's decoder, and keeping every failure inside.
#include "loader/picture_preview.h"

#include <algorithm>
#include <utility>

#include "gfx/row_reduction.h"
#include "loader/bmp_decoder.h"
#include "loader/jpeg_decoder.h"
#include "loader/png_decoder.h"
#include "loader/source.h"
#include "loader/stop_after.h"
#include "loader/tiff_decoder.h"
#include "pdf/client/pdf_preview.h"

namespace loader {
namespace {

// The helper's thumbnail fits a square; a preview box of another shape may need it smaller.
gfx::Bitmap FitBox(gfx::Bitmap thumbnail, gfx::Size maxSize) {
  const gfx::Size size = gfx::FitInside(thumbnail.Dimensions(), maxSize);
  if (thumbnail.Empty() || size == thumbnail.Dimensions()) return thumbnail;
  return gfx::AndReduced(thumbnail, size);
}

// A picture's preview made within limits.pictureBound, else none.
template <typename Decode>
gfx::Bitmap WithinBound(std::stop_token stop, const PreviewLimits& limits, Decode decode) {
  const StopAfter bounded(std::move(stop), limits.pictureBound);
  gfx::Bitmap preview = decode(bounded.Token());
  if (bounded.Stopped()) return {};
  return preview;
}

gfx::Bitmap Preview(const std::string& path, gfx::Size maxSize, std::stop_token stop,
                    const PreviewLimits& limits) {
  FileSource source(path);
  switch (KindOfFile(source, true)) {
    case FileKind::kBmp:
      return WithinBound(std::move(stop), limits, [&](std::stop_token bounded) {
        return LoadBmpThumbnail(path, maxSize, {limits.load.pixelLimit, limits.compressedBmpBytes},
                                std::move(bounded));
      });
    case FileKind::kPng:
      return WithinBound(std::move(stop), limits, [&](std::stop_token bounded) {
        return PngThumbnail(source, maxSize, limits.load, limits.wholeInterlacedPixels,
                            std::move(bounded));
      });
    case FileKind::kJpeg:
      return WithinBound(std::move(stop), limits, [&](std::stop_token bounded) {
        return JpegThumbnail(source, maxSize, limits.load, std::move(bounded));
      });
    case FileKind::kTiff:
      // The TIFF reader cannot be stopped midway; a late preview is only thrown away.
      return WithinBound(std::move(stop), limits, [&](std::stop_token) {
        return TiffThumbnail(source, maxSize, limits.load, limits.tiffEveryRowPixels);
      });
    case FileKind::kPdf:
      return FitBox(pdfrender::PdfPreview(path, std::max(maxSize.width, maxSize.height),
                                          limits.load.pdf, limits.pdfBound, std::move(stop)),
                    maxSize);
    case FileKind::kEmpty:
    case FileKind::kShort:
    case FileKind::kUnknown:
      break;
  }
  return {};
}

}  // namespace

gfx::Bitmap LoadPicturePreview(const std::string& path, gfx::Size maxSize, std::stop_token stop,
                               const PreviewLimits& limits) noexcept {
  try {
    gfx::Bitmap preview = Preview(path, maxSize, stop, limits);
    // A preview finished after it was dropped is not wanted either.
    if (stop.stop_requested()) return {};
    return preview;
  } catch (...) {
    // A file without a preview says why only when it is opened.
    return {};
  }
}

}  // namespace loader
