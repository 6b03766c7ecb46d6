// libFuzzer entry point for what the PDF render helper does with a document: open it, read its
// pages, and render the first pages at a low resolution, as the helper would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "pdf/helper/poppler_document.h"

// Poppler's messages are collected as the helper collects them, not printed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pdfhelper::CollectPopplerMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  auto opened = pdfhelper::PopplerDocument::Open(reinterpret_cast<const char*>(data),
                                                 static_cast<int>(size), "");
  const auto* document = std::get_if<pdfhelper::PopplerDocument>(&opened);
  if (!document) return 0;
  const std::size_t pages = std::min<std::size_t>(document->Pages().size(), 2);
  for (std::size_t i = 0; i < pages; ++i) {
    const pdfrender::PageSize page = document->Pages()[i];
    // At most 160 pixels on the longer side keeps the fuzzer on parsing and drawing.
    const double dpi = std::min(36.0, 160.0 * 72.0 / std::max(page.width, page.height));
    const int width = std::max(1, static_cast<int>(page.width * dpi / 72.0));
    const int height = std::max(1, static_cast<int>(page.height * dpi / 72.0));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    (void)document->Render(static_cast<int>(i), dpi, width, height, pixels.data());
  }
  return 0;
}
