// Where every decoder gets its bytes: a file already in memory, or an open file read piece by
// piece so that a large picture needs only its bitmap plus one small buffer.
//
// A Source knows its length up front and hands out byte ranges by offset. A range from a file is
// valid only until the next Fetch on the same source, so callers copy what they must keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "gfx/unique_fd.h"

namespace loader {

class Source {
 public:
  virtual ~Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  std::uint64_t Size() const { return size_; }
  // True when the source holds no byte at all. A length of 0 alone does not say so for every
  // file (a /proc file reports 0 and still has text to give). Throws "Stream read error" when
  // finding out fails.
  virtual bool HoldsNothing() { return size_ == 0; }

  // The bytes [offset, offset + count) clipped to the end of the source; shorter than asked
  // only where the source ends. Throws "Stream read error" when reading fails.
  virtual std::span<const std::uint8_t> Fetch(std::uint64_t offset, std::size_t count) = 0;
  // The same for a range the source must hold whole: throws "Stream read error" when the source
  // ends inside it.
  std::span<const std::uint8_t> FetchWhole(std::uint64_t offset, std::size_t count);

 protected:
  explicit Source(std::uint64_t size) : size_(size) {}
  // How many of `count` bytes from `offset` lie inside the source.
  std::size_t Clip(std::uint64_t offset, std::size_t count) const;

 private:
  std::uint64_t size_;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes)
      : Source(bytes.size()), bytes_(bytes) {}
  std::span<const std::uint8_t> Fetch(std::uint64_t offset, std::size_t count) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads a regular file with positioned reads into one reused buffer, never past the length the
// file had when it was opened (a file that grows meanwhile, or a /proc file that claims length 0
// and streams, reads no further). Nothing but a regular file is accepted: opening never waits.
// Of a file of length 0, HoldsNothing reads the first byte, to tell an empty file from one whose
// length says nothing of its content; that byte is never handed out.
class FileSource final : public Source {
 public:
  // Throws "Cannot open file <path>" when the path cannot be opened for reading or names
  // anything but a regular file (a folder, a FIFO, a device, a socket), "Stream read error"
  // when the file's length cannot be had.
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  std::span<const std::uint8_t> Fetch(std::uint64_t offset, std::size_t count) override;
  bool HoldsNothing() override;

 private:
  struct Opened {
    gfx::UniqueFd fd;
    std::uint64_t size = 0;
  };
  static Opened Open(const std::string& path);
  explicit FileSource(Opened opened);

  gfx::UniqueFd fd_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t bufferSize_ = 0;
};

}  // namespace loader
