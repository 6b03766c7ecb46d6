// What a PDF load asks the user: the password, the page and resolution, and whether to go on
// waiting for the render. The workspace answers through its window port; tests fake it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "pdf/client/pdf_document.h"

namespace loader {

// The picture a page would give at a resolution, and why it cannot be loaded (empty: it can).
struct PdfPictureSize {
  gfx::Size pixels;
  std::string refusal;
};

// What a render waits for: the window asks whether it has come and waits for it, never
// knowing how the helper's channel signals it.
using RenderReply = pdfrender::HelperReply;

// How long a page dialog's thumbnail may take; one not made by then stays blank.
inline constexpr std::chrono::milliseconds kThumbnailBound{2000};

struct PdfPageQuestion {
  int pageCount = 0;
  // Page i's thumbnail within maxSize (made by the helper); empty when it cannot be had or
  // `stop` came first, which ends the helper's work at once. The dialog asks for it on a thread
  // of its own, one at a time, while its own thread asks for the sizes.
  std::function<gfx::Bitmap(int page, gfx::Size maxSize, std::stop_token stop)> thumbnail;
  // How long each thumbnail may take before it is stopped.
  std::chrono::milliseconds thumbnailBound = kThumbnailBound;
  // Page i's picture size at a resolution (0 x 0 when it has none), for listing every page.
  std::function<gfx::Size(int page, int dpi)> pixelSize;
  // The same with why it cannot be loaded, which asks the system for its free memory.
  std::function<PdfPictureSize(int page, int dpi)> pictureSize;
};

struct PdfPageChoice {
  int page = 0;  // 0-based
  int dpi = 300;
};

inline constexpr int kMinPdfDpi = 72;
inline constexpr int kMaxPdfDpi = 1200;
inline constexpr int kStartPdfDpi = 300;

// A chooser that knows no PDF questions cancels them, which changes nothing.
class PdfQuestions {
 public:
  virtual ~PdfQuestions() = default;
  // The password, or nothing on cancel; afterWrongOne when the last one given did not open it.
  virtual std::optional<std::string> AskPdfPassword(bool /*afterWrongOne*/) { return std::nullopt; }
  // The page and resolution, or nothing on cancel. The dialog refuses to confirm a choice whose
  // pictureSize has a refusal.
  virtual std::optional<PdfPageChoice> ChoosePdfPage(const PdfPageQuestion& /*question*/) {
    return std::nullopt;
  }
  // Waits until the helper's reply has come or the deadline has passed; false when the user
  // cancelled.
  virtual bool WaitForPdfRender(const RenderReply& reply,
                                std::chrono::steady_clock::time_point deadline) {
    pdfrender::WaitWithoutDialog(reply, deadline);
    return true;
  }
};

}  // namespace loader
