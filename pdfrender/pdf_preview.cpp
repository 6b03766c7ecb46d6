// One helper run for a preview, ended through its pidfd when the preview is no longer wanted.
#include "pdfrender/pdf_preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "gfx/unique_fd.h"
#include "pdfrender/helper_process.h"
#include "pdfrender/helper_replies.h"
#include "pdfrender/protocol.h"

namespace pdfrender {
namespace {

using Clock = std::chrono::steady_clock;

gfx::Bitmap Exchange(HelperProcess& helper, int maxSide, Clock::time_point deadline) {
  WriteMessage(helper.RequestFd(), PayloadWriter(MessageType::Open).String("").Take(), deadline);
  const Message opened = ReadMessage(helper.ReplyFd(), deadline);
  if (opened.type != MessageType::Pages) return {};  // a password, or not a document
  ReadPages(opened);
  WriteMessage(
      helper.RequestFd(),
      PayloadWriter(MessageType::Thumbnail).U32(0).U32(static_cast<std::uint32_t>(maxSide)).Take(),
      deadline);
  const Message reply = ReadMessage(helper.ReplyFd(), deadline);
  if (reply.type != MessageType::ThumbnailPixels) return {};
  return ReadThumbnail(reply, maxSide);
}

}  // namespace

gfx::Bitmap PdfPreview(const std::string& path, int maxSide, const RenderOptions& options,
                       std::chrono::milliseconds bound, std::stop_token stop) {
  maxSide = std::min(maxSide, kMaxThumbnailSide);
  if (maxSide <= 0 || stop.stop_requested()) return {};
  const auto deadline = Clock::now() + bound;
  const gfx::UniqueFd document(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info {};
  if (!document.IsOpen() || fstat(document.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  try {
    HelperProcess helper(options.helperPath.empty() ? DefaultHelperPath() : options.helperPath,
                         HelperArguments(static_cast<std::size_t>(info.st_size), kThumbnailBytes,
                                         options.helperArguments),
                         document.Get(), -1);
    gfx::Bitmap thumbnail;
    {
      // Killing the helper closes its reply channel, which ends the wait below at once. The
      // callback is gone before the helper is reaped, so it never signals a reaped process.
      const std::stop_callback end(stop, [&helper] { helper.Kill(); });
      thumbnail = Exchange(helper, maxSide, deadline);
    }
    if (stop.stop_requested()) return {};
    return thumbnail;  // the helper is killed and reaped as it goes out of scope
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace pdfrender
