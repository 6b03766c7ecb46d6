// The time limits tests give to work that has one, so that no test's outcome depends on how fast
// or how busy the machine is.
//
// A test of a limit gives it kShortLimit on work that can never finish by itself (a helper that
// hangs until it is killed, a pipe nobody writes to), so that reaching the limit is the only way
// the work can end, however slow the machine. Every other test gives its limits kBeyondAnyStall,
// which no stall of a loaded machine comes near: there a slow start is only slow, never a
// timeout. Window tests wait for the state they need with kBeyondAnyStallMs.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "loader/picture_preview.h"
#include "pdf/client/pdf_document.h"

namespace testsupport {

inline constexpr std::chrono::seconds kShortLimit{1};
inline constexpr std::chrono::seconds kBeyondAnyStall{600};
// For QTRY_VERIFY_WITH_TIMEOUT and the like, which take milliseconds as an int.
inline constexpr int kBeyondAnyStallMs =
    static_cast<int>(std::chrono::milliseconds(kBeyondAnyStall).count());

// The render helper at `helperPath`, started with the test switches `arguments`, with every
// time limit (opening, thumbnails, renders, the wait for its exit) at kBeyondAnyStall.
inline pdfrender::RenderOptions UnhurriedRenderOptions(std::string helperPath,
                                                       std::vector<std::string> arguments = {}) {
  pdfrender::RenderOptions options;
  options.helperPath = std::move(helperPath);
  options.helperArguments = std::move(arguments);
  options.exchangeLimit = options.thumbnailLimit = options.renderLimit = options.exitGrace =
      kBeyondAnyStall;
  return options;
}

// The open dialog's preview limits with both time bounds at kBeyondAnyStall, PDF documents
// previewed by the helper at `helperPath`.
inline loader::PreviewLimits UnhurriedPreviewLimits(std::string helperPath) {
  loader::PreviewLimits limits;
  limits.pictureBound = limits.pdfBound = kBeyondAnyStall;
  limits.load.pdf = UnhurriedRenderOptions(std::move(helperPath));
  return limits;
}

}  // namespace testsupport
