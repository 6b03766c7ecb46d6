// libFuzzer entry point for the BMP decoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/error.h"
#include "loader/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    // A low pixel limit keeps the fuzzer on parsing rather than on allocating huge pictures.
    (void)loader::DecodeBmp(std::span(data, size), std::uint64_t{1} << 18);
  } catch (const gfx::GraphicsError&) {
  }
  return 0;
}
