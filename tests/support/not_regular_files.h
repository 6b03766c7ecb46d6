// Paths that exist and name something other than a regular file, each of a kind a file writer
// must refuse without waiting: a FIFO no process reads, a socket, a device and a folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct NotRegularFile {
  std::string kind;  // "FIFO", "socket", "device", "folder"
  std::string path;
};

// Makes a FIFO, a bound socket and a folder in `folder`, and adds /dev/null. Throws
// std::runtime_error when one cannot be made.
std::vector<NotRegularFile> MakeNotRegularFiles(const std::filesystem::path& folder);

// The kind of file at `path` as MakeNotRegularFiles names it, "regular file", or "missing".
std::string KindOfFile(const std::string& path);

}  // namespace testsupport
