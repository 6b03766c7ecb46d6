// Anonymous private mappings aligned to a huge page: a larger mapping is made and the parts
// before the aligned start and after the end are unmapped again.
#include "gfx/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "gfx/huge_pages.h"

namespace gfx {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) {
  return (value + unit - 1) / unit * unit;
}

std::uintptr_t PageSize() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

Colour* MapPixels(std::size_t bytes) {
  const std::uintptr_t length = RoundUp(bytes, PageSize());
  // Room to move the start to the next huge-page boundary.
  const std::uintptr_t reserved = length + kHugePage - PageSize();
  void* mapped =
      mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = RoundUp(first, kHugePage);
  const std::uintptr_t end = first + reserved;
  if (start > first) munmap(mapped, start - first);
  if (end > start + length) munmap(reinterpret_cast<void*>(start + length), end - start - length);
  PreferHugePages(reinterpret_cast<void*>(start), length);
  return reinterpret_cast<Colour*>(start);
}

void UnmapPixels(Colour* pixels, std::size_t bytes) { munmap(pixels, RoundUp(bytes, PageSize())); }

}  // namespace gfx
