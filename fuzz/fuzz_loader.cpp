// libFuzzer entry point for the picture loader: the choice of decoder by content, our glue
// around libspng and libjpeg, and our EXIF reader. The libraries themselves are the system's
// and not instrumented.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gfx/error.h"
#include "loader/picture_loader.h"
#include "loader/source.h"

namespace {

// Answers every page question with the page the input's last byte names, sometimes one
// beyond the last page, and sometimes cancels.
class ByteChooser final : public loader::PageChooser {
 public:
  explicit ByteChooser(std::uint8_t byte) : byte_(byte) {}
  std::optional<int> ChoosePage(
      const std::vector<loader::PageInfo>& pages,
      const std::function<gfx::Bitmap(int, gfx::Size)>& thumbnail) override {
    if (byte_ == 0xFF) return std::nullopt;
    const int page = byte_ % static_cast<int>(pages.size() + 1);
    if (page < static_cast<int>(pages.size())) (void)thumbnail(page, {16, 16});
    return page;
  }

 private:
  std::uint8_t byte_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  loader::MemorySource source(std::span(data, size));
  ByteChooser chooser(size > 0 ? data[size - 1] : 0);
  // A low pixel limit and a fixed memory figure keep the fuzzer on parsing rather than on
  // allocating huge pictures.
  loader::LoadLimits limits;
  limits.pixelLimit = std::uint64_t{1} << 20;
  limits.availableMemory = [] { return std::uint64_t{256} << 20; };
  try {
    (void)loader::LoadPictureFrom(source, chooser, limits);
  } catch (const gfx::GraphicsError&) {
  }
  return 0;
}
