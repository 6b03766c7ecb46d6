// Poppler behind the helper's protocol: every value it gives is checked before it is sent.
#include "pdf/helper/poppler_document.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstring>

#include "pdf/protocol/protocol.h"

namespace pdfhelper {
namespace {

std::string lastMessage;

// Poppler's messages read "error (<byte>): <text>" or "error: <text>".
void KeepMessage(const std::string& message, void*) {
  std::string text = message;
  if (text.rfind("error", 0) == 0) {
    const std::size_t colon = text.find(": ");
    if (colon != std::string::npos) text = text.substr(colon + 2);
  }
  if (!text.empty()) lastMessage = pdfrender::PrintableReason(text);
}

// Rows of one band at most this large are rendered at once: poppler keeps the band twice
// (its bitmap, 4 bytes a pixel with its alpha plane, and the image it returns) while we convert
// it.
constexpr std::size_t kBandBytes = std::size_t{256} << 20;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Poppler's RGB24 (the bytes red, green, blue) to 0x00BBGGRR. Poppler renders 3-byte pixels
// faster than 4-byte ones and copies a quarter less into the image it returns.
void ConvertRow(const unsigned char* in, int count, std::uint32_t* out) {
  for (int x = 0; x < count; ++x, in += 3) {
    out[x] = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16;
  }
}

}  // namespace

void CollectPopplerMessages() { poppler::set_debug_error_function(KeepMessage, nullptr); }
std::string LastPopplerMessage() { return lastMessage; }

std::variant<PopplerDocument, NeedsPassword, NotValid> PopplerDocument::Open(
    const char* data, int size, const std::string& password) {
  lastMessage.clear();
  const std::string counted = pdfrender::PasswordThatCounts(password);
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(data, size, counted, counted));
  if (!document) {
    return NotValid{lastMessage.empty() ? "it cannot be read" : lastMessage};
  }
  if (document->is_locked()) return NeedsPassword{};
  const int count = document->pages();
  if (count <= 0) return NotValid{"it has no pages"};
  if (count > pdfrender::kMaxPages) {
    return NotValid{"it has more than " + std::to_string(pdfrender::kMaxPages) + " pages"};
  }
  PopplerDocument opened;
  opened.pages_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) return NotValid{"page " + std::to_string(i + 1) + " cannot be read"};
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    pdfrender::PageSize size{box.width(), box.height()};
    const poppler::page::orientation_enum turn = page->orientation();
    if (turn == poppler::page::landscape || turn == poppler::page::seascape) {
      std::swap(size.width, size.height);
    }
    if (!pdfrender::PixelExtent(size.width, 72) || !pdfrender::PixelExtent(size.height, 72)) {
      return NotValid{"page " + std::to_string(i + 1) + " has no usable size"};
    }
    opened.pages_.push_back(size);
  }
  opened.document_ = std::move(document);
  return opened;
}

PopplerDocument::~PopplerDocument() = default;
PopplerDocument::PopplerDocument(PopplerDocument&&) noexcept = default;
PopplerDocument& PopplerDocument::operator=(PopplerDocument&&) noexcept = default;

std::string PopplerDocument::Render(int pageIndex, double dpi, int width, int height,
                                    std::uint32_t* out) const {
  return RenderRows(pageIndex, dpi, width, height, 0, height, out);
}

std::string PopplerDocument::RenderRows(int pageIndex, double dpi, int width, int height,
                                        int firstRow, int rowCount, std::uint32_t* out) const {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(pages_.size())) return "no such page";
  if (firstRow < 0 || rowCount < 1 || firstRow > height - rowCount) return "no such rows";
  std::unique_ptr<poppler::page> page(document_->create_page(pageIndex));
  if (!page) return "the page cannot be read";
  poppler::page_renderer renderer;
  renderer.set_render_hints(poppler::page_renderer::antialiasing |
                            poppler::page_renderer::text_antialiasing);
  renderer.set_image_format(poppler::image::format_rgb24);
  renderer.set_paper_color(0xFFFFFFFF);

  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const int bandRows = static_cast<int>(
      std::clamp<std::size_t>(kBandBytes / rowBytes, 1, static_cast<std::size_t>(rowCount)));
  const int endRow = firstRow + rowCount;
  for (int top = firstRow; top < endRow; top += bandRows) {
    const int rows = std::min(bandRows, endRow - top);
    lastMessage.clear();
    const poppler::image band = renderer.render_page(page.get(), dpi, dpi, 0, top, width, rows);
    if (!band.is_valid() || band.format() != poppler::image::format_rgb24) {
      return lastMessage.empty() ? "the renderer gave no picture" : lastMessage;
    }
    // Poppler may round the band's last column or row away; that edge stays paper.
    const int bandWidth = std::min(width, band.width());
    const int bandHeight = std::min(rows, band.height());
    for (int y = 0; y < rows; ++y) {
      std::uint32_t* row = out + static_cast<std::size_t>(top + y) * width;
      int done = 0;
      if (y < bandHeight) {
        const auto* in = reinterpret_cast<const unsigned char*>(band.const_data()) +
                         static_cast<std::size_t>(y) * band.bytes_per_row();
        ConvertRow(in, bandWidth, row);
        done = bandWidth;
      }
      std::fill(row + done, row + width, kWhite);
    }
  }
  return {};
}

}  // namespace pdfhelper
