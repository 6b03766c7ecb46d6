// Reading the helper's page and thumbnail replies.
#include "pdf/client/helper_replies.h"

#include <cstdint>
#include <cstring>

namespace pdfrender {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// What poppler, fontconfig and the libraries need besides the document and the pictures.
constexpr std::size_t kHelperBaseMemory = 512 * kMiB;

}  // namespace

std::vector<PageSize> ReadPages(const Message& message) {
  PayloadReader reader(message);
  const std::uint32_t count = reader.U32();
  // The count is bounded before the vector is sized from it.
  if (count == 0 || count > static_cast<std::uint32_t>(kMaxPages)) {
    throw ChannelError(ChannelError::Kind::Malformed, "page count out of range");
  }
  std::vector<PageSize> pages(count);
  for (PageSize& page : pages) {
    page.width = reader.F64();
    page.height = reader.F64();
    // Each side must give a pixel extent at 72 dpi, one pixel per point.
    if (!PixelExtent(page.width, 72) || !PixelExtent(page.height, 72)) {
      throw ChannelError(ChannelError::Kind::Malformed, "page size out of range");
    }
  }
  reader.Finish();
  return pages;
}

gfx::Bitmap ReadThumbnail(const Message& message, int maxSide) {
  PayloadReader reader(message);
  const std::uint32_t width = reader.U32();
  const std::uint32_t height = reader.U32();
  // Both sides are bounded by maxSide before the bitmap is allocated; with maxSide 256, a 300 x
  // 200 reply is rejected.
  if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(maxSide) ||
      height > static_cast<std::uint32_t>(maxSide)) {
    throw ChannelError(ChannelError::Kind::Malformed, "thumbnail size out of range");
  }
  gfx::Bitmap thumbnail =
      gfx::Bitmap::Uninitialised(static_cast<int>(width), static_cast<int>(height));
  // Exactly four bytes per pixel are taken from the payload, straight into the bitmap's memory.
  std::memcpy(thumbnail.Data(), reader.Bytes(thumbnail.PixelCount() * 4),
              thumbnail.PixelCount() * 4);
  reader.Finish();
  // The mask keeps the low 24 bits of each pixel and clears the top byte.
  for (std::size_t i = 0; i < thumbnail.PixelCount(); ++i) thumbnail.Data()[i] &= 0x00FFFFFF;
  return thumbnail;
}

std::string ReadReason(const Message& message) {
  PayloadReader reader(message);
  std::string reason = reader.String(kMaxReasonLength);
  reader.Finish();
  return PrintableReason(reason);
}

std::vector<std::string> HelperArguments(std::size_t fileSize, std::size_t pictureBytes,
                                         const std::vector<std::string>& testSwitches) {
  // A 10 MiB file and an 8 MiB picture give 512 + 10 + 24 = 546 MiB.
  const std::size_t addressSpace = kHelperBaseMemory + fileSize + 3 * pictureBytes;
  std::vector<std::string> arguments{"--address-space=" + std::to_string(addressSpace)};
  arguments.insert(arguments.end(), testSwitches.begin(), testSwitches.end());
  return arguments;
}

}  // namespace pdfrender
