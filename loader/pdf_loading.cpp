// The PDF path of Load Picture: open (asking for the password until it fits), choose, render.
#include "loader/pdf_loading.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "loader/picture_allocation.h"
#include "pdf/client/pdf_document.h"

namespace loader {

// Looks for the signature anywhere in the first 1024 bytes, or in the whole head when it is
// shorter, not only at offset 0.
bool IsPdf(std::span<const std::uint8_t> head) {
  const std::string_view text(reinterpret_cast<const char*>(head.data()),
                              std::min(head.size(), kPdfSignatureWindow));
  return text.find("%PDF-") != std::string_view::npos;
}

namespace {

// A page whose size cannot be had is refused as one past the pixel limit.
SizeRefusal PageRefusal(gfx::Size pixels, const LoadLimits& limits) {
  // A 0 x 0 size (what pixelSize gives for a page without one) would otherwise reach the size
  // check, so it is refused as too many pixels.
  if (pixels.width <= 0 || pixels.height <= 0) return SizeRefusal::kTooManyPixels;
  return CheckPictureSize(static_cast<std::uint64_t>(pixels.width),
                          static_cast<std::uint64_t>(pixels.height), limits);
}

}  // namespace

// An empty string means kNone, which is what the page dialog reads as "this choice may be
// confirmed".
std::string PictureRefusal(gfx::Size pixels, const LoadLimits& limits) {
  switch (PageRefusal(pixels, limits)) {
    case SizeRefusal::kNone:
      break;
    case SizeRefusal::kTooManyPixels:
      return "The picture would have more than " + std::to_string(limits.pixelLimit) + " pixels.";
    case SizeRefusal::kTooLittleMemory:
      return "The picture would need more memory than the system has left.";
  }
  return {};
}

std::optional<gfx::Bitmap> LoadPdf(const std::string& path, PdfQuestions& questions,
                                   const LoadLimits& limits) {
  std::string password;
  bool asked = false;
  std::optional<pdfrender::PdfDocument> document;
  // Each PasswordRequired asks again. The first question passes false and later ones true, since
  // the password just tried failed. Only an opened document, a cancel or another exception ends
  // the loop.
  while (!document) {
    try {
      document.emplace(path, password, limits.pdf);
    } catch (const pdfrender::PasswordRequired&) {
      const std::optional<std::string> answer = questions.AskPdfPassword(asked);
      if (!answer) return std::nullopt;
      password = *answer;
      asked = true;
    }
  }

  PdfPageQuestion question;
  question.pageCount = static_cast<int>(document->Pages().size());
  question.thumbnailBound = limits.pdfThumbnailBound;
  // The thumbnail bound is square, from the smaller side: a 160 x 120 maxSize asks for 120.
  question.thumbnail = [&document](int page, gfx::Size maxSize, std::stop_token stop) {
    return document->Thumbnail(page, std::min(maxSize.width, maxSize.height), std::move(stop));
  };
  // Both lambdas hold `document` by reference, so they are valid only while LoadPdf runs.
  const auto pixelSize = [&document](int page, int dpi) {
    return document->PixelSize(page, dpi).value_or(gfx::Size{});
  };
  question.pixelSize = pixelSize;
  question.pictureSize = [pixelSize, &limits](int page, int dpi) {
    PdfPictureSize size;
    size.pixels = pixelSize(page, dpi);
    size.refusal = PictureRefusal(size.pixels, limits);
    return size;
  };
  const std::optional<PdfPageChoice> choice = questions.ChoosePdfPage(question);
  // The dialog is closed: its thumbnails' helper would only hold memory the render may need.
  document->EndThumbnails();
  if (!choice) return std::nullopt;
  // A page or resolution outside the ranges the dialog offers ends the load as a cancel would,
  // with nothing.
  if (choice->page < 0 || choice->page >= question.pageCount || choice->dpi < kMinPdfDpi ||
      choice->dpi > kMaxPdfDpi) {
    return std::nullopt;
  }
  // The dialog refuses these already; the memory may have gone since.
  ThrowIfRefused(PageRefusal(pixelSize(choice->page, choice->dpi), limits));
  try {
    return document->Render(
        choice->page, choice->dpi,
        [&questions](const RenderReply& reply, std::chrono::steady_clock::time_point deadline) {
          // A false answer from the user's wait becomes Cancelled for the render helper.
          return questions.WaitForPdfRender(reply, deadline) ? pdfrender::WaitOutcome::Ready
                                                             : pdfrender::WaitOutcome::Cancelled;
        });
  } catch (const pdfrender::RenderCancelled&) {
    // A cancelled render gives nothing, like the other cancels; other errors from Render reach the
    // caller.
    return std::nullopt;
  }
}

}  // namespace loader
