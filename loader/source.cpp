// Byte sources for the decoders: memory, and files read with positioned reads.
#include "loader/source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <utility>

#include "gfx/error.h"

namespace loader {

std::size_t Source::Clip(std::uint64_t offset, std::size_t count) const {
  if (offset >= size_) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
}

std::span<const std::uint8_t> Source::FetchWhole(std::uint64_t offset, std::size_t count) {
  const auto bytes = Fetch(offset, count);
  if (bytes.size() < count) throw gfx::StreamReadError();
  return bytes;
}

std::span<const std::uint8_t> MemorySource::Fetch(std::uint64_t offset, std::size_t count) {
  const std::size_t n = Clip(offset, count);
  if (n == 0) return {};
  return bytes_.subspan(static_cast<std::size_t>(offset), n);
}

namespace {

// Reads up to `count` bytes at `offset`; fewer only at the end of the file.
std::size_t ReadAt(int fd, std::uint8_t* into, std::size_t count, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t r = pread(fd, into + got, count - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw gfx::StreamReadError();
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace

FileSource::Opened FileSource::Open(const std::string& path) {
  // O_NONBLOCK keeps the open itself from waiting (a FIFO without a writer, a device); once the
  // file is known to be a regular one the flag changes nothing about its reads.
  Opened opened{gfx::UniqueFd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), 0};
  const int fd = opened.fd.Get();
  if (fd < 0) throw gfx::CannotOpenFile(path);
  struct stat st {};
  if (fstat(fd, &st) != 0) throw gfx::StreamReadError();
  // Pipes, devices and folders have no length to trust and may never end or answer.
  if (!S_ISREG(st.st_mode)) throw gfx::CannotOpenFile(path);
  opened.size = static_cast<std::uint64_t>(st.st_size);
  // The kernel reads ahead more eagerly for a file that is read front to back.
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return opened;
}

FileSource::FileSource(const std::string& path) : FileSource(Open(path)) {}

FileSource::FileSource(Opened opened) : Source(opened.size), fd_(std::move(opened.fd)) {}

FileSource::~FileSource() = default;

bool FileSource::HoldsNothing() {
  if (Size() != 0) return false;
  std::uint8_t first = 0;
  return ReadAt(fd_.Get(), &first, 1, 0) == 0;
}

std::span<const std::uint8_t> FileSource::Fetch(std::uint64_t offset, std::size_t count) {
  const std::size_t n = Clip(offset, count);
  if (n == 0) return {};
  if (n > bufferSize_) {
    buffer_.reset();
    bufferSize_ = 0;
    try {
      buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    } catch (const std::bad_alloc&) {
      throw gfx::OutOfMemory();
    }
    bufferSize_ = n;
  }
  return {buffer_.get(), ReadAt(fd_.Get(), buffer_.get(), n, offset)};
}

}  // namespace loader
