// kelvara-render-pdf: parses and renders PDF documents for the window, in a process of its own.
//
// Started by the window with the protocol's descriptors in place (requests on 0, replies on 1,
// the document on 3, a render's pixels on 4) and --parent=<window pid>,
// --address-space=<bytes>. It reads the password first and answers with the pages; then it
// makes thumbnails or renders a page (or a band of its rows) into the shared memory until its
// requests end.
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pdf/helper/containment.h"
#include "pdf/helper/poppler_document.h"
#include "pdf/helper/test_faults.h"
#include "pdf/protocol/protocol.h"

#include "pdf/helper/sanitized.h"
#ifdef KELVARA_HELPER_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace pdfhelper;
using pdfrender::MessageType;
using pdfrender::PayloadReader;
using pdfrender::PayloadWriter;

// Zero in parent or addressSpace means the argument was missing or unreadable; fault stays empty
// unless a test asks for one.
struct Arguments {
  pid_t parent = 0;
  std::size_t addressSpace = 0;
  std::optional<TestFault> fault;
};

// Accepts only --parent=, --address-space= and --test-fault=; any other argument, a fault
// TestFault::Parse rejects, or a parent or size that reads as zero gives nothing. strtol and
// strtoull return 0 for text that is no number, so "--parent=abc" fails the check below.
std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      const std::string prefix = std::string(name) + "=";
      if (argument.rfind(prefix, 0) != 0) return std::nullopt;
      return argument.substr(prefix.size());
    };
    if (auto parent = value("--parent")) {
      arguments.parent = static_cast<pid_t>(std::strtol(parent->c_str(), nullptr, 10));
    } else if (auto bytes = value("--address-space")) {
      arguments.addressSpace = std::strtoull(bytes->c_str(), nullptr, 10);
    } else if (auto fault = value("--test-fault")) {
      arguments.fault = TestFault::Parse(*fault);
      if (!arguments.fault) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (arguments.parent <= 0 || arguments.addressSpace == 0) return std::nullopt;
  return arguments;
}

void Reply(const pdfrender::Message& message) {
  pdfrender::WriteMessage(pdfrender::kReplyFd, message, std::nullopt);
}

// Does nothing unless a test fault was given on the command line.
void Fault(const Arguments& arguments, Stage stage) {
  if (arguments.fault) arguments.fault->At(stage);
}

// Thumbnails come back inline in the reply, as width x height 4-byte pixels, not through the
// shared memory a render uses. The request is read in full before the test faults and the checks.
void SendThumbnail(const Arguments& arguments, const PopplerDocument& document,
                   PayloadReader& request) {
  const std::uint32_t page = request.U32();
  const std::uint32_t maxSide = request.U32();
  request.Finish();
  Fault(arguments, Stage::Thumbnail);
  if (page == 0) Fault(arguments, Stage::PageOneThumbnail);
  // A page past the count, or a side of 0 or above kMaxThumbnailSide, gets a RenderFailed reply
  // and the helper goes on serving.
  if (page >= document.Pages().size() || maxSide == 0 ||
      maxSide > static_cast<std::uint32_t>(pdfrender::kMaxThumbnailSide)) {
    Reply(PayloadWriter(MessageType::RenderFailed).String("no such thumbnail").Take());
    return;
  }
  const pdfrender::PageSize size = document.Pages()[page];
  // The longer side is scaled to maxSide: a 612 x 792 point page at maxSide 256 gives scale
  // 256/792 ≈ 0.323, so 197 x 256 pixels at 72 x 0.323 ≈ 23.3 dpi. The clamps keep each side
  // between 1 and maxSide, so a very thin page still gets one pixel across.
  const double scale = maxSide / std::max(size.width, size.height);
  const int width = std::clamp(static_cast<int>(size.width * scale), 1, static_cast<int>(maxSide));
  const int height =
      std::clamp(static_cast<int>(size.height * scale), 1, static_cast<int>(maxSide));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const std::string failure =
      document.Render(static_cast<int>(page), 72.0 * scale, width, height, pixels.data());
  if (!failure.empty()) {
    Reply(PayloadWriter(MessageType::RenderFailed).String(failure).Take());
    return;
  }
  Reply(PayloadWriter(MessageType::ThumbnailPixels)
            .U32(static_cast<std::uint32_t>(width))
            .U32(static_cast<std::uint32_t>(height))
            .Bytes(pixels.data(), pixels.size() * 4)
            .Take());
}

// Renders a band of rows straight into the memory on kPixelsFd; the reply only says whether it
// worked. The fstat check makes the mapping exactly the size of that memory, so the request's
// width and height must agree with it.
void RenderIntoSharedMemory(const PopplerDocument& document, PayloadReader& request) {
  const std::uint32_t page = request.U32();
  const std::uint32_t dpi = request.U32();
  const std::uint32_t width = request.U32();
  const std::uint32_t height = request.U32();
  const std::uint32_t firstRow = request.U32();
  const std::uint32_t rows = request.U32();
  request.Finish();
  struct stat info {};
  const std::size_t bytes = std::size_t{width} * height * 4;
  // The band of rows is checked once, by RenderRows, where it is rendered (a count past INT_MAX
  // arrives there negative, and is refused like any other band outside the page).
  if (page >= document.Pages().size() || width == 0 || height == 0 || width > INT_MAX ||
      height > INT_MAX || fstat(pdfrender::kPixelsFd, &info) != 0 ||
      static_cast<std::size_t>(info.st_size) != bytes) {
    Reply(PayloadWriter(MessageType::RenderFailed).String("the request does not fit").Take());
    return;
  }
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, pdfrender::kPixelsFd, 0);
  // A failed mapping ends the helper with the out-of-memory status instead of a reply.
  if (mapped == MAP_FAILED) _exit(pdfrender::kExitOutOfMemory);
  const std::string failure = document.RenderRows(
      static_cast<int>(page), dpi, static_cast<int>(width), static_cast<int>(height),
      static_cast<int>(firstRow), static_cast<int>(rows), static_cast<std::uint32_t*>(mapped));
  munmap(mapped, bytes);
  if (!failure.empty()) {
    Reply(PayloadWriter(MessageType::RenderFailed).String(failure).Take());
    return;
  }
  Reply(PayloadWriter(MessageType::Rendered).Take());
}

// The first message must be Open with the password, else the helper exits 1 with no reply. Opening
// gives one reply: NeedPassword or Invalid end the helper with 0, while Pages keeps it serving
// Thumbnail and Render requests in the order they arrive.
int Serve(const Arguments& arguments) {
  const pdfrender::Message open = pdfrender::ReadMessage(pdfrender::kRequestFd, std::nullopt);
  if (open.type != MessageType::Open) return 1;
  PayloadReader openRequest(open);
  const std::string password = openRequest.String(pdfrender::kMaxPasswordLength);
  openRequest.Finish();
  Fault(arguments, Stage::Open);

  struct stat info {};
  // The document must be a regular file; otherwise the helper exits 1 without a reply.
  if (fstat(pdfrender::kDocumentFd, &info) != 0 || !S_ISREG(info.st_mode)) return 1;
  if (info.st_size == 0) {
    Reply(PayloadWriter(MessageType::Invalid).String("the file is empty").Take());
    return 0;
  }
  // The size goes to PopplerDocument::Open as an int, so anything above INT_MAX is refused here as
  // invalid.
  if (info.st_size > INT_MAX) {
    Reply(PayloadWriter(MessageType::Invalid).String("it is larger than 2 GiB").Take());
    return 0;
  }
  const int size = static_cast<int>(info.st_size);
  // Read-only and private: the parser reads the file through the mapping and can never write it
  // back.
  void* data = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE,
                    pdfrender::kDocumentFd, 0);
  if (data == MAP_FAILED) _exit(pdfrender::kExitOutOfMemory);

  auto opened = PopplerDocument::Open(static_cast<const char*>(data), size, password);
  if (std::holds_alternative<NeedsPassword>(opened)) {
    Reply(PayloadWriter(MessageType::NeedPassword).Take());
    return 0;
  }
  if (const auto* invalid = std::get_if<NotValid>(&opened)) {
    Reply(PayloadWriter(MessageType::Invalid)
              .String(pdfrender::PrintableReason(invalid->reason))
              .Take());
    return 0;
  }
  const PopplerDocument& document = std::get<PopplerDocument>(opened);
  // The Pages reply is the count, then each page's width and height as F64, in page order.
  PayloadWriter pages(MessageType::Pages);
  pages.U32(static_cast<std::uint32_t>(document.Pages().size()));
  for (const pdfrender::PageSize& page : document.Pages()) pages.F64(page.width).F64(page.height);
  Reply(pages.Take());

  for (;;) {
    pdfrender::Message request;
    try {
      // A channel error on reading means the window closed its requests, the normal end, so the
      // helper exits 0.
      request = pdfrender::ReadMessage(pdfrender::kRequestFd, std::nullopt);
    } catch (const pdfrender::ChannelError&) {
      return 0;  // the window has no more requests
    }
    PayloadReader reader(request);
    switch (request.type) {
      case MessageType::Thumbnail:
        SendThumbnail(arguments, document, reader);
        break;
      case MessageType::Render:
        Fault(arguments, Stage::Render);
        RenderIntoSharedMemory(document, reader);
        break;
      default:
        // An unknown request type ends the helper with 1.
        return 1;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef KELVARA_HELPER_SANITIZED
  // Poppler keeps caches for the life of the process; the window checks its own leaks.
  __lsan_disable();
#endif
  const std::optional<Arguments> arguments = ParseArguments(argc, argv);
  // Bad arguments, or a window already gone, exit with 2 before any containment step.
  if (!arguments || !TieToParent(arguments->parent)) return 2;
  // The order matters: descriptors are closed and memory limited before poppler or fontconfig run,
  // and FcInit comes before EnterSandbox, whose filter then refuses opening files for writing.
  CloseInheritedDescriptors();
  LimitMemory(arguments->addressSpace);
  CollectPopplerMessages();
  FcInit();
  EnterSandbox();
  // A ChannelError escaping Serve, such as one while reading Open, gives 1; a bad_alloc gives
  // kExitOutOfMemory, so the window can tell running out of memory apart.
  try {
    return Serve(*arguments);
  } catch (const pdfrender::ChannelError&) {
    return 1;
  } catch (const std::bad_alloc&) {
    return pdfrender::kExitOutOfMemory;
  }
}
