// Writing a whole text file at once, and the error every file writer here reports.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace workspace {

// A file that could not be created or written. The message is the text the user sees.
class FileWriteError : public std::runtime_error {
 public:
  explicit FileWriteError(const std::string& message) : std::runtime_error(message) {}
};

// Throws FileWriteError(what + path + ": " + std::strerror(error)), as every file writer here
// reports its failures.
[[noreturn]] void ThrowFileWriteError(const char* what, const std::string& path, int error);

// Writes `bytes` as the whole content of the file at exactly `path`, creating it or truncating
// it. Throws FileWriteError("Cannot create file <path>: <reason>") when it cannot be opened and
// FileWriteError("Cannot write file <path>: <reason>") when the write or the close fails, the
// reason as std::strerror gives it.
void WriteTextFile(const std::string& path, std::string_view bytes);

}  // namespace workspace
