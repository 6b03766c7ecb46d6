// Choosing the directory a thumbnail is read from, and reading it.
#include "loader/tiff_thumbnail.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "gfx/error.h"
#include "loader/tiff_file.h"
#include "loader/tiff_layout.h"
#include "loader/tiff_rows.h"
#include "loader/tiff_sinks.h"

namespace loader::tiff {
namespace {

// Capped at the largest int so it compares with gfx sizes without overflow; a 5000 x 3000 copy
// gives 5000.
int LongerSide(std::uint32_t w, std::uint32_t h) {
  return static_cast<int>(std::min<std::uint32_t>(std::max(w, h), 0x7FFFFFFF));
}

// A SubIFD is reached by its offset, a top-level reduced copy by its directory index.
void Select(TiffFile& file, const ReducedCopy& copy) {
  if (copy.subIfd) {
    file.SelectSubDirectory(copy.offset);
  } else {
    file.SelectDirectory(copy.directory);
  }
}

// The stored size of each reduced copy; SubIFDs are read to find out, and dropped when they
// cannot be.
std::vector<ReducedCopy> Measured(Source& source, const TiffPage& page) {
  std::vector<ReducedCopy> copies;
  // Taken by value so that a SubIFD's width and height can be filled in without touching
  // page.reduced.
  for (ReducedCopy copy : page.reduced) {
    if (copy.subIfd) {
      try {
        // Each SubIFD gets its own TiffFile, so one that cannot be selected or read is skipped
        // alone by the catch below.
        TiffFile file(source);
        file.SelectSubDirectory(copy.offset);
        TIFFGetField(file.Handle(), TIFFTAG_IMAGEWIDTH, &copy.width);
        TIFFGetField(file.Handle(), TIFFTAG_IMAGELENGTH, &copy.height);
      } catch (const std::exception&) {
        continue;
      }
    }
    // Copies with a zero side are dropped, so none reaches the comparison in PageThumbnail.
    if (copy.width > 0 && copy.height > 0) copies.push_back(copy);
  }
  // Ascending by longer side, so the first copy PageThumbnail finds at least as long as wanted is
  // the smallest that will do.
  std::sort(copies.begin(), copies.end(), [](const ReducedCopy& a, const ReducedCopy& b) {
    return LongerSide(a.width, a.height) < LongerSide(b.width, b.height);
  });
  return copies;
}

// The thumbnail of the directory selected in `file`.
gfx::Bitmap ThumbnailOfDirectory(TiffFile& file, gfx::Size maxSize, const LoadLimits& limits,
                                 std::uint64_t everyRowPixels) {
  const TiffLayout layout = ReadLayout(file);
  CheckStriles(file, layout);
  const gfx::Size upright = gfx::FitInside(layout.Upright(), maxSize);
  // A zero fitted width leaves nothing to draw, and nothing is decoded.
  if (upright.width == 0) return {};
  // Checked before ReadRows allocates anything, with no bytes reserved beside it.
  CheckWorkingMemory(WorkingBytes(file, layout), 0, limits);
  // With the default everyRowPixels of 0, a directory with any pixels is sampled, not read whole.
  const bool everyRow = std::uint64_t{layout.width} * layout.height <= everyRowPixels;
  SampledThumbnail sink(
      layout, layout.Transposed() ? gfx::Size{upright.height, upright.width} : upright, everyRow);
  ReadRows(file, layout, sink);
  return sink.Upright();
}

}  // namespace

void CheckWorkingMemory(std::uint64_t working, std::uint64_t reserved, const LoadLimits& limits) {
  // Without an availableMemory function there is no limit to check.
  if (!limits.availableMemory) return;
  const std::uint64_t available = limits.availableMemory();
  // Compared as working > available - reserved only after reserved <= available, so the
  // subtraction cannot wrap; available 100, reserved 30, working 80 throws.
  if (reserved > available || working > available - reserved) throw gfx::OutOfMemory();
}

gfx::Bitmap PageThumbnail(Source& source, const TiffPage& page, gfx::Size maxSize,
                          const LoadLimits& limits, std::uint64_t everyRowPixels) {
  const gfx::Size target = gfx::FitInside(page.upright, maxSize);
  // The target's longer side, compared with each copy's longer side.
  const int wanted = std::max(target.width, target.height);
  const std::vector<ReducedCopy> copies = Measured(source, page);
  std::optional<ReducedCopy> from;
  for (const ReducedCopy& copy : copies) {
    if (LongerSide(copy.width, copy.height) >= wanted) {
      from = copy;
      break;
    }
  }
  if (from) {
    try {
      TiffFile file(source);
      Select(file, *from);
      return ThumbnailOfDirectory(file, maxSize, limits, everyRowPixels);
    } catch (const std::exception&) {
      // A copy we cannot read leaves the page itself.
    }
  }
  // Reached when no copy is long enough or the chosen one failed.
  TiffFile file(source);
  SelectPage(file, page);
  return ThumbnailOfDirectory(file, maxSize, limits, everyRowPixels);
}

}  // namespace loader::tiff
