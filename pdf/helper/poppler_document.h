// The document as poppler sees it, inside the helper: opening with a password, page sizes, and
// rendering a page into our colour layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "pdf/protocol/protocol.h"

namespace poppler {
class document;
}

namespace pdfhelper {

struct NeedsPassword {};
struct NotValid {
  std::string reason;
};

class PopplerDocument {
 public:
  // Opens the document mapped at [data, data + size), which must outlive this object, with the
  // bytes of `password` that count (PasswordThatCounts).
  static std::variant<PopplerDocument, NeedsPassword, NotValid> Open(const char* data, int size,
                                                                     const std::string& password);
  ~PopplerDocument();
  PopplerDocument(PopplerDocument&&) noexcept;
  PopplerDocument& operator=(PopplerDocument&&) noexcept;

  // Every page's crop box in points, with the page's rotation applied.
  const std::vector<pdfrender::PageSize>& Pages() const { return pages_; }

  // Renders `page` at `dpi` (anti-aliased, on white) into width x height colour values at
  // `out`, in bands of rows. Returns an empty string, or the reason it failed.
  std::string Render(int page, double dpi, int width, int height, std::uint32_t* out) const;
  // The same for rows [firstRow, firstRow + rowCount) alone, written to their place in the
  // width x height colour values at `out`.
  std::string RenderRows(int page, double dpi, int width, int height, int firstRow, int rowCount,
                         std::uint32_t* out) const;

 private:
  PopplerDocument() = default;
  std::unique_ptr<poppler::document> document_;
  std::vector<pdfrender::PageSize> pages_;
};

// The last message poppler reported, made fit to show; empty when there was none. Collecting
// starts when the helper starts.
void CollectPopplerMessages();
std::string LastPopplerMessage();

}  // namespace pdfhelper
