// The EXIF block is a little TIFF file: a byte-order mark, the number 42, the offset of the
// first directory, and directory entries of 12 bytes (tag, type, count, value or offset).
#include "loader/exif_orientation.h"

#include <algorithm>
#include <cstddef>

namespace loader {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

class TiffBytes {
 public:
  TiffBytes(std::span<const std::uint8_t> bytes, bool bigEndian)
      : bytes_(bytes), bigEndian_(bigEndian) {}

  bool Holds(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // Callers check Holds first.
  std::uint32_t Read16(std::size_t at) const {
    return bigEndian_ ? (bytes_[at] << 8) | bytes_[at + 1] : bytes_[at] | (bytes_[at + 1] << 8);
  }
  std::uint32_t Read32(std::size_t at) const {
    const std::uint32_t first = Read16(at), second = Read16(at + 2);
    return bigEndian_ ? (first << 16) | second : (second << 16) | first;
  }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> app1) {
  constexpr std::uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0, 0};
  if (app1.size() < sizeof kExifId ||
      !std::equal(kExifId, kExifId + sizeof kExifId, app1.begin())) {
    return 1;
  }
  const auto tiff = app1.subspan(sizeof kExifId);
  if (tiff.size() < 8) return 1;
  bool bigEndian;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    bigEndian = false;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else {
    return 1;
  }
  const TiffBytes bytes(tiff, bigEndian);
  if (bytes.Read16(2) != 42) return 1;
  const std::uint64_t directory = bytes.Read32(4);
  if (!bytes.Holds(directory, 2)) return 1;
  const std::uint64_t entriesAt = directory + 2;
  // No more entries than the block holds, whatever the count says.
  const std::uint64_t entries =
      std::min<std::uint64_t>(bytes.Read16(directory), (bytes.Size() - entriesAt) / kEntryBytes);
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::size_t at = static_cast<std::size_t>(entriesAt + i * kEntryBytes);
    if (bytes.Read16(at) != kOrientationTag) continue;
    if (bytes.Read16(at + 2) != kShortType || bytes.Read32(at + 4) != 1) return 1;
    const std::uint32_t value = bytes.Read16(at + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace loader
