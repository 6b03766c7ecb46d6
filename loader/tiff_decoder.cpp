// The TIFF decoder: listing the pages, asking for one, and decoding it into the picture.
#include "loader/tiff_decoder.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "gfx/background_prefault.h"
#include "gfx/error.h"
#include "loader/picture_allocation.h"
#include "loader/tiff_file.h"
#include "loader/tiff_layout.h"
#include "loader/tiff_pages.h"
#include "loader/tiff_rows.h"
#include "loader/tiff_sinks.h"
#include "loader/tiff_thumbnail.h"

namespace loader {
namespace {

// Asks the chooser for a page of a file of several; the index, or nothing on cancel.
std::optional<std::size_t> ChooseAmong(Source& source, const std::vector<tiff::TiffPage>& pages,
                                       PageChooser& chooser, const LoadLimits& limits) {
  if (pages.size() == 1) return 0;
  std::vector<PageInfo> infos;
  for (const tiff::TiffPage& page : pages)
    infos.push_back({page.upright.width, page.upright.height});
  const auto thumbnail = [&](int index, gfx::Size maxSize) -> gfx::Bitmap {
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return {};
    try {
      return tiff::PageThumbnail(source, pages[static_cast<std::size_t>(index)], maxSize, limits);
    } catch (const std::exception&) {
      return {};  // a page that cannot be read has no thumbnail; loading it says why
    }
  };
  const std::optional<int> choice = chooser.ChoosePage(infos, thumbnail);
  if (!choice || *choice < 0 || static_cast<std::size_t>(*choice) >= pages.size()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(*choice);
}

gfx::Bitmap DecodePage(Source& source, const tiff::TiffPage& page, const LoadLimits& limits) {
  tiff::TiffFile file(source);
  tiff::SelectPage(file, page);
  const tiff::TiffLayout layout = tiff::ReadLayout(file);
  tiff::CheckStriles(file, layout);
  const gfx::Size size = layout.Upright();
  gfx::Bitmap picture = AllocatePicture(static_cast<std::uint64_t>(size.width),
                                        static_cast<std::uint64_t>(size.height), limits,
                                        tiff::WorkingBytes(file, layout));
  tiff::UprightPicture sink(picture, layout);
  // Even a bilevel page, which decodes faster than the kernel zeroes pages, gains: the thread
  // takes the faults of the picture's far half off the decoder.
  const gfx::BackgroundPrefault prefault(picture.Data(),
                                         picture.PixelCount() * sizeof(gfx::Colour));
  tiff::ReadRows(file, layout, sink);
  return picture;
}

}  // namespace

bool HasTiffSignature(std::span<const std::uint8_t> head) {
  static constexpr std::uint8_t kSignatures[4][4] = {
      {'I', 'I', 42, 0}, {'M', 'M', 0, 42}, {'I', 'I', 43, 0}, {'M', 'M', 0, 43}};
  if (head.size() < 4) return false;
  for (const auto& s : kSignatures) {
    if (std::memcmp(head.data(), s, 4) == 0) return true;
  }
  return false;
}

std::optional<gfx::Bitmap> DecodeTiff(Source& source, PageChooser& chooser,
                                      const LoadLimits& limits) {
  try {
    const std::vector<tiff::TiffPage> pages = tiff::ListPages(source);
    const std::optional<std::size_t> chosen = ChooseAmong(source, pages, chooser, limits);
    if (!chosen) return std::nullopt;
    return DecodePage(source, pages[*chosen], limits);
  } catch (const std::bad_alloc&) {
    throw gfx::OutOfMemory();
  }
}

gfx::Bitmap TiffThumbnail(Source& source, gfx::Size maxSize, const LoadLimits& limits,
                          std::uint64_t everyRowPixels) {
  try {
    const std::vector<tiff::TiffPage> pages = tiff::ListPages(source);
    // A page too large to load has no preview, however small its reduced copy.
    const gfx::Size page = pages.front().upright;
    ThrowIfRefused(CheckPictureSize(static_cast<std::uint64_t>(page.width),
                                    static_cast<std::uint64_t>(page.height), limits.pixelLimit));
    return tiff::PageThumbnail(source, pages.front(), maxSize, limits, everyRowPixels);
  } catch (const std::bad_alloc&) {
    throw gfx::OutOfMemory();
  }
}

}  // namespace loader
