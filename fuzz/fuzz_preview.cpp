// libFuzzer entry point for the open dialog's previews of PNG, JPEG and TIFF files: the rows
// streamed into the reduction, the DCT scale chosen from the header, and a TIFF page's sampled
// rows. The preview box's size comes from the input's last byte.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/error.h"
#include "loader/jpeg_decoder.h"
#include "loader/picture_loader.h"
#include "loader/png_decoder.h"
#include "loader/source.h"
#include "loader/tiff_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  loader::MemorySource source(std::span(data, size));
  const int last = size > 0 ? data[size - 1] : 0;
  const gfx::Size box{1 + last % 40, 1 + last / 40 * 7};
  // A low pixel limit and a fixed memory figure keep the fuzzer on parsing rather than on
  // allocating huge pictures.
  loader::LoadLimits limits;
  limits.pixelLimit = std::uint64_t{1} << 20;
  limits.availableMemory = [] { return std::uint64_t{256} << 20; };
  try {
    switch (loader::KindOfFile(source, false)) {
      case loader::FileKind::kPng:
        (void)loader::PngThumbnail(source, box, limits, std::uint64_t{1} << 18);
        break;
      case loader::FileKind::kJpeg:
        (void)loader::JpegThumbnail(source, box, limits);
        break;
      case loader::FileKind::kTiff:
        (void)loader::TiffThumbnail(source, box, limits, std::uint64_t{1} << 16);
        break;
      default:
        break;
    }
  } catch (const gfx::GraphicsError&) {
  }
  return 0;
}
