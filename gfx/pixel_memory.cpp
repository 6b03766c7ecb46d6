// Anonymous private mappings aligned to a huge page: a larger mapping is made and the parts
// before the aligned start and after the end are unmapped again. A large mapping given back is
// unmapped by a thread started for it; one such thread runs at a time, and it is joined before
// the next mapping is made and when the process exits.
#include "gfx/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "gfx/huge_pages.h"

namespace gfx {
namespace {

constexpr std::uintptr_t kHugePage = kHugePageBytes;
// Below this munmap takes well under a millisecond, less than starting a thread.
constexpr std::uintptr_t kSmallestUnmappedAside = std::uintptr_t{16} << 20;

std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) {
  return (value + unit - 1) / unit * unit;
}

std::uintptr_t PageSize() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

std::atomic<std::size_t> mappedBytes{0};

void Unmap(void* start, std::uintptr_t length) {
  munmap(start, length);
  mappedBytes.fetch_sub(length, std::memory_order_relaxed);
}

// The thread unmapping the latest large mapping given back, if it has not been joined yet.
struct Unmapping {
  std::mutex mutex;
  std::thread thread;
  bool exiting = false;  // from here on mappings are unmapped by the caller
};

void JoinUnmapping(Unmapping& u) {
  if (u.thread.joinable()) u.thread.join();
}

// Never destroyed, since a bitmap may still go while static objects are destroyed; the thread
// is joined on exit instead.
Unmapping& TheUnmapping() {
  static Unmapping* const unmapping = [] {
    auto* u = new Unmapping;
    std::atexit([] {
      Unmapping& self = TheUnmapping();
      const std::lock_guard lock(self.mutex);
      JoinUnmapping(self);
      self.exiting = true;
    });
    return u;
  }();
  return *unmapping;
}

}  // namespace

Colour* MapPixels(std::size_t bytes) {
  WaitForUnmappedPixels();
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
  mappedBytes.fetch_add(length, std::memory_order_relaxed);
  PreferHugePages(reinterpret_cast<void*>(start), length);
  return reinterpret_cast<Colour*>(start);
}

void UnmapPixels(Colour* pixels, std::size_t bytes) {
  const std::uintptr_t length = RoundUp(bytes, PageSize());
  if (length < kSmallestUnmappedAside) {
    Unmap(pixels, length);
    return;
  }
  Unmapping& u = TheUnmapping();
  const std::lock_guard lock(u.mutex);
  JoinUnmapping(u);
  if (!u.exiting) {
    try {
      u.thread = std::thread(Unmap, pixels, length);
      return;
    } catch (const std::system_error&) {
      // No thread to be had: unmapped here.
    }
  }
  Unmap(pixels, length);
}

void WaitForUnmappedPixels() {
  Unmapping& u = TheUnmapping();
  const std::lock_guard lock(u.mutex);
  JoinUnmapping(u);
}

std::size_t MappedPixelBytes() { return mappedBytes.load(std::memory_order_relaxed); }

}  // namespace gfx
