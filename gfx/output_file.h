// The one way a file is opened for writing, and the error every file writer reports.
//
// Only a regular file is ever written, or a link to one. A path naming a pipe, a socket, a
// device or a folder is refused before anything is written to it, and the refusal never waits:
// a FIFO without a reader would otherwise hold the window until a reader came. The descriptor
// itself is asked what it names, so a path swapped for something else after the open cannot
// slip through.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "gfx/unique_fd.h"

namespace gfx {

// A file that could not be created or written. The message is the text the user sees.
class FileWriteError : public std::runtime_error {
 public:
  explicit FileWriteError(const std::string& message) : std::runtime_error(message) {}
};

// A regular file open for writing at exactly `path`, created or truncated to length 0. Every
// Write reaches the file before it returns, so what was written before a failure stays there.
class OutputFile {
 public:
  // Throws FileWriteError("Cannot create file <path>: <reason>"): the reason is "not a regular
  // file" when the path names anything else (which is then left as it was), otherwise as
  // std::strerror gives it.
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the file if Close was not called, reporting nothing: an error is leaving already.
  ~OutputFile();

  // Throws FileWriteError("Cannot write file <path>: <reason>").
  void Write(std::string_view bytes);
  // Closes the file, which on some file systems is the first moment a write error becomes
  // known. Throws FileWriteError("Cannot write file <path>: <reason>").
  void Close();

 private:
  std::string path_;
  UniqueFd fd_;
};

}  // namespace gfx
