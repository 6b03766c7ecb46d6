// libFuzzer entry point for the BMP decoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/bmp_decoder.h"
#include "gfx/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    // A low pixel limit keeps the fuzzer on parsing rather than on allocating huge pictures.
    (void)gfx::DecodeBmp(std::span(data, size), std::uint64_t{1} << 18);
  } catch (const gfx::GraphicsError&) {
  }
  return 0;
}
