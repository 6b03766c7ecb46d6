// The window's side of the helper's protocol: open, thumbnails, renders, and turning every way
// a helper can fail into the user's message.
#include "pdf/client/pdf_document.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stop_token>
#include <utility>

#include "gfx/error.h"
#include "gfx/unique_fd.h"
#include "pdf/client/helper_process.h"
#include "pdf/client/helper_replies.h"
#include "pdf/client/shared_pixels.h"
#include "pdf/protocol/protocol.h"

namespace pdfrender {
namespace {

using Clock = std::chrono::steady_clock;

std::string TookLonger(std::chrono::seconds limit) {
  return RenderFailure("it took longer than " + std::to_string(limit.count()) + " seconds");
}

// Waits for the helper to end by itself until the deadline, then kills it; reaps it.
HelperExit EndHelper(HelperProcess& helper, Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  pollfd p{helper.PidFd(), POLLIN, 0};
  if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) helper.Kill();
  return helper.Wait();
}

// The error for a helper that stopped answering, closed its channel or sent nonsense.
[[noreturn]] void Fail(HelperProcess& helper, const ChannelError& error, std::chrono::seconds limit,
                       std::chrono::seconds exitGrace) {
  if (error.kind() == ChannelError::Kind::TimedOut) {
    helper.Kill();
    helper.Wait();
    throw PdfError(TookLonger(limit));
  }
  const bool closed = error.kind() == ChannelError::Kind::Closed;
  const HelperExit exit = EndHelper(helper, closed ? Clock::now() + exitGrace : Clock::now());
  // Only the helper knows that its own memory limit stopped it, and says so by its exit status;
  // a signal, SIGKILL included, may come from anyone (a user's kill, the system's out-of-memory
  // killer) and says nothing about the limit.
  const bool outOfMemory = closed && exit.exitedNormally && exit.code == kExitOutOfMemory;
  throw PdfError(RenderFailure(outOfMemory ? kRendererOutOfMemory : kRendererStopped));
}

// Sends the password and reads the helper's answer: the pages, or the reason it cannot open.
std::vector<PageSize> OpenExchange(HelperProcess& helper, const std::string& password,
                                   Clock::time_point deadline) {
  WriteMessage(helper.RequestFd(), PayloadWriter(MessageType::Open).String(password).Take(),
               deadline);
  const Message reply = ReadMessage(helper.ReplyFd(), deadline);
  switch (reply.type) {
    case MessageType::Pages:
      return ReadPages(reply);
    case MessageType::NeedPassword:
      PayloadReader(reply).Finish();
      throw PasswordRequired();
    case MessageType::Invalid:
      throw PdfError("PDF document is not valid: " + ReadReason(reply));
    default:
      throw ChannelError(ChannelError::Kind::Malformed, "unexpected reply");
  }
}

}  // namespace

std::string RenderFailure(const std::string& reason) {
  return "PDF page could not be rendered: " + reason;
}

WaitOutcome WaitWithoutDialog(const HelperReply& reply, Clock::time_point deadline) {
  reply.Await(deadline);
  return WaitOutcome::Ready;
}

struct PdfDocument::State {
  RenderOptions options;
  std::string password;
  gfx::UniqueFd document;
  std::size_t fileSize = 0;
  std::vector<PageSize> pages;
  std::unique_ptr<HelperProcess> session;  // for thumbnails; null once ended
  bool thumbnailsFailed = false;           // a helper failed: no more thumbnails are made
  std::optional<Clock::time_point> end;    // the bound's end, when there is one

  ~State() { session.reset(); }  // the helper ends before its document is closed

  // The deadline of an exchange that gets `limit`, or the bound's end.
  Clock::time_point Deadline(std::chrono::seconds limit) const {
    return end ? *end : Clock::now() + limit;
  }
  std::string HelperPath() const {
    return options.helperPath.empty() ? DefaultHelperPath() : options.helperPath;
  }
  std::unique_ptr<HelperProcess> Start(std::size_t pictureBytes, int pixelsFd) const {
    try {
      return std::make_unique<HelperProcess>(
          HelperPath(), HelperArguments(fileSize, pictureBytes, options.helperArguments),
          document.Get(), pixelsFd);
    } catch (const std::runtime_error&) {
      throw PdfError(RenderFailure(kRendererStopped));
    }
  }
};

PdfDocument::PdfDocument(const std::string& path, const std::string& password,
                         RenderOptions options, std::stop_token stop)
    : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
  if (state_->options.bound) state_->end = Clock::now() + *state_->options.bound;
  // Sent as it counts: a password of any length is then only right or wrong.
  state_->password = PasswordThatCounts(password);
  // Not blocking on a FIFO or device: only a regular file can be a document.
  state_->document.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  const int documentFd = state_->document.Get();
  struct stat info {};
  if (documentFd < 0 || fstat(documentFd, &info) != 0 || !S_ISREG(info.st_mode)) {
    throw PdfError(gfx::CannotOpenFile(path).what());
  }
  state_->fileSize = static_cast<std::size_t>(info.st_size);

  std::unique_ptr<HelperProcess> helper = state_->Start(kThumbnailBytes, -1);
  try {
    // Killing the helper closes its reply channel, which ends the wait below at once. The
    // callback is gone before the helper is reaped, so it never signals a reaped process.
    const std::stop_callback end(stop, [&helper] { helper->Kill(); });
    state_->pages =
        OpenExchange(*helper, state_->password, state_->Deadline(state_->options.exchangeLimit));
  } catch (const ChannelError& error) {
    if (stop.stop_requested()) throw RenderCancelled();  // the helper is killed and reaped
    Fail(*helper, error, state_->options.exchangeLimit, state_->options.exitGrace);
  }
  state_->session = std::move(helper);
}

PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

const std::vector<PageSize>& PdfDocument::Pages() const { return state_->pages; }

std::optional<gfx::Size> PdfDocument::PixelSize(int page, int dpi) const {
  const PageSize& size = state_->pages.at(static_cast<std::size_t>(page));
  const std::optional<int> width = PixelExtent(size.width, dpi);
  const std::optional<int> height = PixelExtent(size.height, dpi);
  if (!width || !height) return std::nullopt;
  return gfx::Size{*width, *height};
}

gfx::Bitmap PdfDocument::Thumbnail(int page, int maxSide, std::stop_token stop) {
  State& state = *state_;
  if (state.thumbnailsFailed || maxSide <= 0 || stop.stop_requested()) return {};
  maxSide = std::min(maxSide, kMaxThumbnailSide);
  const auto openDeadline = state.Deadline(state.options.exchangeLimit);
  const bool opened = state.session != nullptr;
  try {
    // Started on the caller's thread, a helper ends when that thread does (it is tied to it),
    // which is when the thumbnails are no longer wanted.
    if (!opened) state.session = state.Start(kThumbnailBytes, -1);
  } catch (const PdfError&) {
    state.thumbnailsFailed = true;
    return {};
  }
  HelperProcess& helper = *state.session;
  gfx::Bitmap thumbnail;
  try {
    // Killing the helper closes its reply channel, which ends the wait below at once. The
    // callback is gone before the helper is reaped, so it never signals a reaped process.
    const std::stop_callback end(stop, [&helper] { helper.Kill(); });
    if (!opened) OpenExchange(helper, state.password, openDeadline);
    const auto deadline = state.Deadline(state.options.thumbnailLimit);
    WriteMessage(helper.RequestFd(),
                 PayloadWriter(MessageType::Thumbnail)
                     .U32(static_cast<std::uint32_t>(page))
                     .U32(static_cast<std::uint32_t>(maxSide))
                     .Take(),
                 deadline);
    const Message reply = ReadMessage(helper.ReplyFd(), deadline);
    if (reply.type == MessageType::ThumbnailPixels) {
      thumbnail = ReadThumbnail(reply, maxSide);
    } else if (reply.type != MessageType::RenderFailed) {
      throw ChannelError(ChannelError::Kind::Malformed, "unexpected reply");
    }
  } catch (const ChannelError& error) {
    // A helper stopped or out of time is only replaced; one that failed is not asked for more.
    state.session.reset();
    state.thumbnailsFailed = !stop.stop_requested() && error.kind() != ChannelError::Kind::TimedOut;
    return {};
  } catch (const std::exception&) {
    state.session.reset();  // it did not open the document again
    state.thumbnailsFailed = true;
    return {};
  }
  if (stop.stop_requested()) {
    state.session.reset();  // the stop may have come just after the reply, and killed it
    return {};
  }
  return thumbnail;
}

void PdfDocument::EndThumbnails() { state_->session.reset(); }

int RenderParts(gfx::Size pixels) {
  constexpr int kMostParts = 2;
  if (static_cast<long long>(pixels.width) * pixels.height < kSplitFromPixels) return 1;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  return std::clamp(CPU_COUNT(&allowed), 1, kMostParts);
}

gfx::Bitmap PdfDocument::Render(int page, int dpi, const RenderWait& wait) {
  const std::optional<gfx::Size> size = PixelSize(page, dpi);
  if (!size) throw gfx::OutOfMemory();
  SharedPixels pixels(size->width, size->height);
  const int parts =
      std::clamp(state_->options.renderParts > 0 ? state_->options.renderParts : RenderParts(*size),
                 1, size->height);
  const std::chrono::seconds limit = state_->options.renderLimit;
  const auto deadline = Clock::now() + limit;
  // Every helper is started before any is waited for, so that they render side by side; those
  // still running when this ends early are killed and reaped by their destructors.
  std::vector<std::unique_ptr<HelperProcess>> helpers;
  for (int part = 0; part < parts; ++part) {
    helpers.push_back(state_->Start(pixels.Bytes(), pixels.Fd()));
    HelperProcess& helper = *helpers.back();
    const int firstRow = static_cast<int>(static_cast<long long>(size->height) * part / parts);
    const int endRow = static_cast<int>(static_cast<long long>(size->height) * (part + 1) / parts);
    try {
      WriteMessage(helper.RequestFd(),
                   PayloadWriter(MessageType::Open).String(state_->password).Take(), deadline);
      WriteMessage(helper.RequestFd(),
                   PayloadWriter(MessageType::Render)
                       .U32(static_cast<std::uint32_t>(page))
                       .U32(static_cast<std::uint32_t>(dpi))
                       .U32(static_cast<std::uint32_t>(size->width))
                       .U32(static_cast<std::uint32_t>(size->height))
                       .U32(static_cast<std::uint32_t>(firstRow))
                       .U32(static_cast<std::uint32_t>(endRow - firstRow))
                       .Take(),
                   deadline);
    } catch (const ChannelError& error) {
      Fail(helper, error, limit, state_->options.exitGrace);
    }
  }
  // Each reply is waited for through `wait`, which may let the user cancel.
  auto awaitReply = [&](HelperProcess& helper) {
    if (wait(HelperReply(helper.ReplyFd()), deadline) == WaitOutcome::Cancelled)
      throw RenderCancelled();
    return ReadMessage(helper.ReplyFd(), deadline);
  };
  for (auto& helper : helpers) {
    try {
      const Message opened = awaitReply(*helper);
      if (opened.type != MessageType::Pages) {
        throw ChannelError(ChannelError::Kind::Malformed, "unexpected reply");
      }
      ReadPages(opened);
    } catch (const ChannelError& error) {
      Fail(*helper, error, limit, state_->options.exitGrace);
    }
  }
  for (auto& helper : helpers) {
    try {
      const Message rendered = awaitReply(*helper);
      if (rendered.type == MessageType::RenderFailed) {
        const std::string reason = ReadReason(rendered);
        EndHelper(*helper, Clock::now());
        throw PdfError(RenderFailure(reason));
      }
      if (rendered.type != MessageType::Rendered) {
        throw ChannelError(ChannelError::Kind::Malformed, "unexpected reply");
      }
      PayloadReader(rendered).Finish();
      helper->CloseRequests();
      const HelperExit exit = EndHelper(*helper, Clock::now() + state_->options.exitGrace);
      if (!exit.exitedNormally || exit.code != 0) {
        throw PdfError(RenderFailure(kRendererStopped));
      }
    } catch (const ChannelError& error) {
      Fail(*helper, error, limit, state_->options.exitGrace);
    }
  }
  // Every helper has been reaped: nothing but this process can reach the pixels now.
  return pixels.TakeBitmap();
}

}  // namespace pdfrender
