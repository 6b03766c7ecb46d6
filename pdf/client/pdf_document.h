// A PDF document opened through the render helper: its pages, their thumbnails and renders.
//
// Poppler never runs in this process. Opening starts a helper that parses the document and
// stays to make thumbnails; each render starts a helper of its own that writes the page into
// shared memory this process made (a large page is shared out in bands between two such
// helpers), and the pixels are used only after every one of them has exited and been reaped. Every
// exchange has a time limit; whatever the helper does or sends, the result is a picture or one of
// the errors below, never a hang or a crash here.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/error.h"
#include "pdf/client/helper_reply.h"
#include "pdf/protocol/protocol.h"

namespace pdfrender {

// The user's text for a failed open or render.
class PdfError : public gfx::GraphicsError {
 public:
  explicit PdfError(const std::string& message) : gfx::GraphicsError(message) {}
};
// The document needs a password, or the one given was wrong; ask the user and open again.
class PasswordRequired : public std::runtime_error {
 public:
  PasswordRequired() : std::runtime_error("PDF document needs a password") {}
};
// The user cancelled a render; nothing is to change.
class RenderCancelled : public std::runtime_error {
 public:
  RenderCancelled() : std::runtime_error("PDF render cancelled") {}
};

struct RenderOptions {
  std::string helperPath;  // empty: DefaultHelperPath()
  std::chrono::seconds renderLimit{120};
  std::chrono::seconds exchangeLimit{20};   // opening
  std::chrono::seconds thumbnailLimit{20};  // each thumbnail
  // How long a helper that has answered, or closed its channel, gets to finish exiting before it
  // is killed (and its render counts as failed).
  std::chrono::seconds exitGrace{2};
  std::vector<std::string> helperArguments;  // test-only switches
  // How many helpers render a page side by side, each a band of its rows; 0: RenderParts().
  int renderParts = 0;
  // When set, opening and every thumbnail end within this of the document's opening, in place
  // of exchangeLimit and thumbnailLimit: a preview's one short exchange.
  std::optional<std::chrono::milliseconds> bound;
};

// Two helpers for a page of at least kSplitFromPixels when this process may run on two
// processors or more, else one: each helper reads the whole page's drawing again, which a large
// page repays when the processors are there.
int RenderParts(gfx::Size pixels);
inline constexpr long long kSplitFromPixels = 4'000'000;

// How a wait for the renderer ended.
enum class WaitOutcome { Ready, Cancelled };
// Waits until the reply has come or the deadline passes (then Ready too: the caller looks at
// the clock). The window's version shows a progress dialog with Cancel while it waits.
using RenderWait =
    std::function<WaitOutcome(const HelperReply& reply, std::chrono::steady_clock::time_point)>;
// A plain wait with no dialog.
WaitOutcome WaitWithoutDialog(const HelperReply& reply,
                              std::chrono::steady_clock::time_point deadline);

class PdfDocument {
 public:
  // Opens `path` with `password` (empty for none; only its first kPasswordBytesThatCount bytes
  // count, and only those are sent). Throws PdfError ("Cannot open file %s",
  // "PDF document is not valid: ...", "PDF page could not be rendered: ...") or
  // PasswordRequired; RenderCancelled when `stop` comes while the helper opens it, which ends
  // the helper at once.
  PdfDocument(const std::string& path, const std::string& password, RenderOptions options,
              std::stop_token stop = {});
  ~PdfDocument();
  PdfDocument(PdfDocument&&) noexcept;
  PdfDocument& operator=(PdfDocument&&) noexcept;

  const std::vector<PageSize>& Pages() const;
  // The page's size in pixels at dpi; nothing when a side overflows.
  std::optional<gfx::Size> PixelSize(int page, int dpi) const;

  // Page `page` (0-based) within maxSide x maxSide (at most kMaxThumbnailSide), or an empty
  // bitmap when the helper cannot make it in time or `stop` comes first, which ends the helper at
  // once. After a stop or a time-out the next thumbnail starts a helper of its own; after a
  // helper that failed (crashed, sent nonsense) none are made. It may run on another thread
  // than the rest, one at a time, while that thread asks only for Pages() and PixelSize().
  gfx::Bitmap Thumbnail(int page, int maxSide, std::stop_token stop = {});
  // Ends the helper that makes the thumbnails, once they are no longer wanted.
  void EndThumbnails();
  // Page `page` at dpi. Throws PdfError, RenderCancelled, or gfx::GraphicsError when the
  // memory cannot be had.
  gfx::Bitmap Render(int page, int dpi, const RenderWait& wait = WaitWithoutDialog);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The texts of the render failures the window names itself.
inline constexpr const char* kRendererStopped = "the renderer stopped unexpectedly";
inline constexpr const char* kRendererOutOfMemory = "it needed more memory than allowed";
std::string RenderFailure(const std::string& reason);  // "PDF page could not be rendered: ..."

}  // namespace pdfrender
