// libFuzzer entry point for the open dialog's preview: a BMP file reduced to a thumbnail.
//
// The first two bytes choose the largest thumbnail, 1 to 64 pixels each way, so that the fuzzer
// reaches every reduction ratio; the rest is the file. The thumbnail reads from a path, so the
// bytes go into an in-memory file, one per process, rewritten for every input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gfx/error.h"
#include "loader/bmp_decoder.h"

namespace {

constexpr int kLargestSide = 64;

// The path of the process's in-memory file, truncated and filled with `bytes`.
const std::string& FileHolding(const std::uint8_t* bytes, std::size_t size) {
  static const int fd = memfd_create("thumbnail-input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const gfx::Size largest{1 + data[0] % kLargestSide, 1 + data[1] % kLargestSide};
  const std::string& path = FileHolding(data + 2, size - 2);
  try {
    (void)loader::LoadBmpThumbnail(path, largest);
  } catch (const gfx::GraphicsError&) {
  }
  return 0;
}
