// The FIFO, the socket and the folder, made with the system's own calls.
#include "tests/support/not_regular_files.h"

#include <sys/stat.h>

#include <stdexcept>

namespace testsupport {

std::vector<NotRegularFile> MakeNotRegularFiles(const std::filesystem::path& folder) {
  const std::vector<NotRegularFile> files = {
      {"FIFO", (folder / "fifo.ddp").string()},
      {"socket", (folder / "socket.ddp").string()},
      {"device", "/dev/null"},
      {"folder", (folder / "folder.ddp").string()},
  };
  if (mkfifo(files[0].path.c_str(), 0600) != 0)
    throw std::runtime_error("cannot make a FIFO at " + files[0].path);
  // A socket's name in the file system, as bind leaves it; opening it never succeeds.
  if (mknod(files[1].path.c_str(), S_IFSOCK | 0600, 0) != 0)
    throw std::runtime_error("cannot make a socket at " + files[1].path);
  if (mkdir(files[3].path.c_str(), 0700) != 0)
    throw std::runtime_error("cannot make a folder at " + files[3].path);
  return files;
}

std::string KindOfFile(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISFIFO(st.st_mode)) return "FIFO";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "device";
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISREG(st.st_mode)) return "regular file";
  return "other";
}

}  // namespace testsupport
