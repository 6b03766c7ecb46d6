// Listing a TIFF file's pages by walking its directories once.
#include "loader/tiff_pages.h"

#include <algorithm>

#include "gfx/error.h"
#include "loader/orientation.h"
#include "loader/tiff_layout.h"

namespace loader::tiff {
namespace {

// Enough for the pyramid of any page; more SubIFDs than this are not looked at.
constexpr std::uint16_t kMaxSubIfds = 16;

struct Directory {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t orientation = 1;
};

// Width and height stay 0 when their tags are missing, since TIFFGetField leaves its argument
// untouched on failure; the orientation falls back to libtiff's default of 1.
Directory ReadDirectory(TIFF* t) {
  Directory d;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &d.width);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &d.height);
  TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &d.orientation);
  return d;
}

gfx::Size Upright(const Directory& d) {
  // Clamped so that a stored size above INT_MAX does not turn negative in the cast: a width of
  // 3000000000 becomes 2147483647.
  const int w = static_cast<int>(std::min<std::uint32_t>(d.width, 0x7FFFFFFF));
  const int h = static_cast<int>(std::min<std::uint32_t>(d.height, 0x7FFFFFFF));
  // An orientation outside 1 to 8 is taken as 1, the picture as stored.
  return OrientedSize(d.orientation <= 8 ? d.orientation : 1, {w, h});
}

void AddSubIfds(TIFF* t, TiffPage& page) {
  std::uint16_t count = 0;
  std::uint64_t* offsets = nullptr;
  // The offsets are copied into the page's list here, so they do not depend on the directory
  // staying current.
  if (!TIFFGetField(t, TIFFTAG_SUBIFD, &count, &offsets) || !offsets) return;
  // A SubIFD's width and height stay 0 here; they are known only once it is read.
  for (std::uint16_t i = 0; i < std::min(count, kMaxSubIfds); ++i) {
    ReducedCopy copy;
    copy.subIfd = true;
    copy.offset = offsets[i];
    page.reduced.push_back(copy);
  }
}

}  // namespace

std::vector<TiffPage> ListPages(Source& source) {
  TiffFile file(source);
  TIFF* t = file.Handle();
  std::vector<TiffPage> pages;
  std::vector<ReducedCopy> beforeAnyPage;
  for (tdir_t index = 0;; ++index) {
    const Directory d = ReadDirectory(t);
    // A subfile belongs to the last page seen. Subfiles met before any page are held back until a
    // first page exists.
    if (IsSubfile(file)) {
      ReducedCopy copy;
      copy.directory = index;
      copy.width = d.width;
      copy.height = d.height;
      (pages.empty() ? beforeAnyPage : pages.back().reduced).push_back(copy);
    } else {
      TiffPage page;
      page.directory = index;
      page.upright = Upright(d);
      AddSubIfds(t, page);
      pages.push_back(std::move(page));
    }
    if (TIFFLastDirectory(t)) break;
    // Cleared so that a failure reported while reading the next directory is that directory's own.
    file.ClearError();
    // A damaged directory later in the file leaves the pages before it readable.
    if (!TIFFReadDirectory(t)) break;
  }
  // Every directory was a subfile: directory 0 is read again and becomes the one page, with
  // directory 0 and no reduced copies.
  if (pages.empty()) {
    file.SelectDirectory(0);
    TiffPage only;
    only.upright = Upright(ReadDirectory(t));
    pages.push_back(only);
  } else if (!beforeAnyPage.empty()) {
    auto& first = pages.front().reduced;
    first.insert(first.end(), beforeAnyPage.begin(), beforeAnyPage.end());
  }
  return pages;
}

void SelectPage(TiffFile& file, const TiffPage& page) {
  // A newly opened file already has directory 0 current, so it is not selected again.
  if (page.directory != 0) file.SelectDirectory(page.directory);
}

}  // namespace loader::tiff
