// The helper's test-only misbehaviour.
#include "pdf/helper/test_faults.h"

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "pdf/protocol/protocol.h"

namespace pdfhelper {

// Splits at the first '@', so "hang@thumbnail1" gives kind "hang" and stage "thumbnail1"; a value
// with no '@', or with either half not spelled exactly as one of the names below, gives nothing.
std::optional<TestFault> TestFault::Parse(const std::string& value) {
  const std::size_t at = value.find('@');
  if (at == std::string::npos) return std::nullopt;
  const std::string kind = value.substr(0, at), stage = value.substr(at + 1);
  TestFault fault;
  if (kind == "crash") {
    fault.kind_ = Kind::Crash;
  } else if (kind == "kill") {
    fault.kind_ = Kind::Kill;
  } else if (kind == "hang") {
    fault.kind_ = Kind::Hang;
  } else if (kind == "exit") {
    fault.kind_ = Kind::Exit;
  } else if (kind == "allocate") {
    fault.kind_ = Kind::Allocate;
  } else if (kind == "oversize") {
    fault.kind_ = Kind::Oversize;
  } else {
    return std::nullopt;
  }
  if (stage == "open") {
    fault.stage_ = Stage::Open;
  } else if (stage == "thumbnail") {
    fault.stage_ = Stage::Thumbnail;
  } else if (stage == "thumbnail1") {
    fault.stage_ = Stage::PageOneThumbnail;
  } else if (stage == "render") {
    fault.stage_ = Stage::Render;
  } else {
    return std::nullopt;
  }
  return fault;
}

// Any other stage returns at once; for this stage, Crash and Kill raise their signals, and every
// other kind waits, exits or allocates without end.
void TestFault::At(Stage stage) const {
  if (stage != stage_) return;
  switch (kind_) {
    case Kind::Crash:
      raise(SIGSEGV);
      break;
    case Kind::Kill:
      // What the window sees of a kill -9 from outside, or of the system's out-of-memory killer.
      raise(SIGKILL);
      break;
    case Kind::Hang:
      for (;;) pause();
    case Kind::Exit:
      _exit(0);
    case Kind::Allocate: {
      // Touched, so that the memory is really taken; kept, so that nothing frees it.
      std::vector<char*> blocks;
      for (;;) {
        // Each block is 64 MiB; the loop has no exit of its own, so it runs until allocation fails
        // or the process is killed.
        char* block = new char[64 << 20];
        std::memset(block, 1, 64 << 20);
        blocks.push_back(block);
      }
    }
    case Kind::Oversize: {
      // The header announces a Pages payload one byte longer than kMaxPayload, which ReadMessage
      // refuses before reading any payload, so no payload bytes are sent.
      const std::uint32_t header[2] = {static_cast<std::uint32_t>(pdfrender::MessageType::Pages),
                                       pdfrender::kMaxPayload + 1};
      // A failed write of the header ends the helper with status 1 instead of waiting.
      if (write(pdfrender::kReplyFd, header, sizeof header) < 0) _exit(1);
      for (;;) pause();
    }
  }
}

}  // namespace pdfhelper
