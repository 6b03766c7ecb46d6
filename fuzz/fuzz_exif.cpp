// libFuzzer entry point for the EXIF orientation reader alone, which sees every APP1 block of
// every JPEG file opened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "loader/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int orientation = loader::ExifOrientation(std::span(data, size));
  if (orientation < 1 || orientation > 8) std::abort();
  return 0;
}
