// Choosing the decoder by the first bytes of the file.
#include "loader/picture_loader.h"

#include <algorithm>
#include <array>
#include <span>

#include "gfx/error.h"
#include "loader/bmp_decoder.h"
#include "loader/jpeg_decoder.h"
#include "loader/pdf_loading.h"
#include "loader/picture_allocation.h"
#include "loader/png_decoder.h"
#include "loader/source.h"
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

FileKind KindOfFile(Source& source, bool mayBePdf) {
  // A file that reports length 0 but has bytes to give is no picture, nor the empty one.
  if (source.Size() == 0) return source.HoldsNothing() ? FileKind::kEmpty : FileKind::kUnknown;
  if (source.Size() < kHeadBytes) return FileKind::kShort;
  // The other formats are known by their first bytes; a PDF document only somewhere near the
  // start.
  const std::size_t window = static_cast<std::size_t>(
      std::min<std::uint64_t>(source.Size(), mayBePdf ? kPdfSignatureWindow : kHeadBytes));
  const auto bytes = source.FetchWhole(0, window);
  Head head{};
  std::copy_n(bytes.begin(), kHeadBytes, head.begin());
  if (StartsWith(head, {'B', 'M'})) return FileKind::kBmp;
  if (StartsWith(head, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return FileKind::kPng;
  // Only the start-of-image marker: libjpeg skips stray bytes before the next marker.
  if (StartsWith(head, {0xFF, 0xD8})) return FileKind::kJpeg;
  if (mayBePdf && !StartsWith(head, {0x89, 'P'}) && IsPdf(bytes)) {
    return FileKind::kPdf;
  }
  if (HasTiffSignature(head)) return FileKind::kTiff;
  return FileKind::kUnknown;
}

namespace {

// The picture of a source whose kind is known, so that the first bytes are judged once (a file
// of length 0 may give another first byte each time it is read).
std::optional<gfx::Bitmap> LoadKind(FileKind kind, Source& source, PageChooser& chooser,
                                    const LoadLimits& limits) {
  switch (kind) {
    case FileKind::kEmpty:
      return gfx::Bitmap();
    case FileKind::kShort:
      throw gfx::StreamReadError();
    case FileKind::kBmp:
      return DecodeBmpSource(source, limits.pixelLimit, [&limits](int width, int height) {
        return AllocatePicture(static_cast<std::uint64_t>(width),
                               static_cast<std::uint64_t>(height), limits);
      });
    case FileKind::kPng:
      return DecodePng(source, limits);
    case FileKind::kJpeg:
      return DecodeJpeg(source, limits);
    case FileKind::kTiff:
      return DecodeTiff(source, chooser, limits);
    case FileKind::kPdf:
    case FileKind::kUnknown:
      break;
  }
  throw gfx::BitmapImageNotValid();
}

}  // namespace

std::optional<gfx::Bitmap> LoadPictureFrom(Source& source, PageChooser& chooser,
                                           const LoadLimits& limits) {
  return LoadKind(KindOfFile(source, false), source, chooser, limits);
}

std::optional<gfx::Bitmap> LoadPicture(const std::string& path, PageChooser& chooser,
                                       const LoadLimits& limits) {
  FileSource source(path);
  const FileKind kind = KindOfFile(source, true);
  // A PDF document is read by the helper, not through this source.
  if (kind == FileKind::kPdf) return LoadPdf(path, chooser, limits);
  return LoadKind(kind, source, chooser, limits);
}

}  // namespace loader
