// The pages of a TIFF file: the directories of its main chain that are not reduced-resolution
// copies or masks of another, each with the reduced copies that belong to it.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/geometry.h"
#include "loader/source.h"
#include "loader/tiff_file.h"

namespace loader::tiff {

// A reduced-resolution copy of a page: a later directory of the main chain, or a SubIFD.
struct ReducedCopy {
  bool subIfd = false;
  tdir_t directory = 0;      // main chain
  std::uint64_t offset = 0;  // SubIFD
  std::uint32_t width = 0;   // as stored; 0 for a SubIFD until it is read
  std::uint32_t height = 0;
};

struct TiffPage {
  tdir_t directory = 0;
  gfx::Size upright;  // the page's size once its orientation is applied
  std::vector<ReducedCopy> reduced;
};

// Walks the main chain. A directory that cannot be read ends the list; none that can be read
// at all (the first) is an error. A file whose every directory is a subfile has its first as
// its one page.
std::vector<TiffPage> ListPages(Source& source);

// Selects a page's directory in a newly opened file.
void SelectPage(TiffFile& file, const TiffPage& page);

}  // namespace loader::tiff
