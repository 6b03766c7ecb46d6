// Choosing the decoder by the first bytes of the file.
#include "loader/picture_loader.h"

#include <algorithm>
#include <array>
#include <span>

#include "gfx/bmp_errors.h"
#include "gfx/bmp_source.h"
#include "loader/jpeg_decoder.h"
#include "loader/pdf_loading.h"
#include "loader/picture_allocation.h"
#include "loader/png_decoder.h"
#include "loader/tiff_decoder.h"

namespace loader {
namespace {

// Shorter files are cut short whatever they hold: no picture fits in fewer bytes.
constexpr std::size_t kHeadBytes = 14;

using Head = std::array<std::uint8_t, kHeadBytes>;

bool StartsWith(const Head& head, std::initializer_list<std::uint8_t> signature) {
  return std::equal(signature.begin(), signature.end(), head.begin());
}

}  // namespace

std::optional<gfx::Bitmap> LoadPictureFrom(gfx::bmp::Source& source, PageChooser& chooser,
                                           const LoadLimits& limits) {
  if (source.Size() == 0) return gfx::Bitmap();
  Head head{};
  const auto bytes = source.FetchWhole(0, kHeadBytes);
  std::copy(bytes.begin(), bytes.end(), head.begin());

  if (StartsWith(head, {'B', 'M'})) {
    return gfx::DecodeBmpSource(source, limits.pixelLimit, [&limits](int width, int height) {
      return AllocatePicture(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                             limits);
    });
  }
  if (StartsWith(head, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
    return DecodePng(source, limits);
  if (StartsWith(head, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(source, limits);
  if (HasTiffSignature(head)) return DecodeTiff(source, chooser, limits);
  throw gfx::bmp::InvalidImage();
}

std::optional<gfx::Bitmap> LoadPicture(const std::string& path, PageChooser& chooser,
                                       const LoadLimits& limits) {
  gfx::bmp::FileSource source(path);
  // The other formats are known by their first bytes; a PDF document only somewhere near the
  // start, and it is read by the helper, not through this source.
  if (source.Size() >= kHeadBytes) {
    const std::size_t window =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kPdfSignatureWindow));
    const auto head = source.FetchWhole(0, window);
    const bool otherFormat = head.size() >= 3 && ((head[0] == 'B' && head[1] == 'M') ||
                                                  (head[0] == 0x89 && head[1] == 'P') ||
                                                  (head[0] == 0xFF && head[1] == 0xD8));
    if (!otherFormat && IsPdf(head)) return LoadPdf(path, chooser, limits);
  }
  return LoadPictureFrom(source, chooser, limits);
}

}  // namespace loader
