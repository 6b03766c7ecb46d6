// The whole-file text writer.
#include "workspace/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace workspace {

void ThrowFileWriteError(const char* what, const std::string& path, int error) {
  throw FileWriteError(std::string(what) + path + ": " + std::strerror(error));
}

void WriteTextFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) ThrowFileWriteError("Cannot create file ", path, errno);
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int writeError = errno;
  // The close can be the first moment a write error becomes known, so it counts as well.
  const bool closed = std::fclose(file) == 0;
  if (!written) ThrowFileWriteError("Cannot write file ", path, writeError);
  if (!closed) ThrowFileWriteError("Cannot write file ", path, errno);
}

}  // namespace workspace
