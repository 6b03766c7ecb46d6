// The file writer: opening without waiting, refusing what is not a regular file, and writing
// every byte or reporting why not.
#include "gfx/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace gfx {
namespace {

constexpr char kNotRegular[] = "not a regular file";

[[noreturn]] void ThrowFileWriteError(const char* what, const std::string& path,
                                      std::string_view reason) {
  throw FileWriteError(std::string(what) + path + ": " + std::string(reason));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, std::string_view reason) {
  ThrowFileWriteError("Cannot create file ", path, reason);
}

[[noreturn]] void ThrowCannotWrite(const std::string& path, int error) {
  ThrowFileWriteError("Cannot write file ", path, std::strerror(error));
}

bool NamesSomethingElseThanARegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
  // O_NONBLOCK keeps the open from waiting for a FIFO's reader (it fails at once instead), and
  // there is no O_TRUNC: nothing is changed before the descriptor is known to be a regular file.
  UniqueFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  const int fd = file.Get();
  if (fd < 0) {
    const std::string reason = std::strerror(errno);
    // A folder, a FIFO without a reader or a socket fails to open with a reason of its own.
    ThrowCannotCreate(path, NamesSomethingElseThanARegularFile(path) ? kNotRegular : reason);
  }
  // Asked of the descriptor itself, so a path swapped after the open cannot slip through.
  struct stat st {};
  if (fstat(fd, &st) != 0) ThrowCannotCreate(path, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) ThrowCannotCreate(path, kNotRegular);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0)
    ThrowCannotCreate(path, std::strerror(errno));
  fd_ = std::move(file);
}

OutputFile::~OutputFile() = default;

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd_.Get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowCannotWrite(path_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputFile::Close() {
  if (fd_.Close() != 0) ThrowCannotWrite(path_, errno);
}

}  // namespace gfx
