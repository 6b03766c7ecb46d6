// Writing page files: number formatting and the line-by-line writer with its failure reports.
#include "workspace/page_file.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace workspace {
namespace {

std::string FormatInteger(int value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Owns the open file so that it is closed on every way out; Close() reports the outcome of the
// final close, which on some file systems is the first moment a write error becomes known.
class PageStream {
 public:
  explicit PageStream(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) ThrowFileWriteError("Cannot create file ", path_, errno);
  }
  PageStream(const PageStream&) = delete;
  PageStream& operator=(const PageStream&) = delete;
  ~PageStream() {
    if (file_ != nullptr) std::fclose(file_);
  }

  // One line: the item, a space, CR, LF, pushed to the file at once.
  void WriteLine(const std::string& item) {
    std::string line = item;
    line += " \r\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
      ThrowFileWriteError("Cannot write file ", path_, errno);
  }

  void Close() {
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) ThrowFileWriteError("Cannot write file ", path_, errno);
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace

std::string FormatSampleValue(float value) {
  // Large enough for any double in general format with precision 6 ("-1.23457e-308").
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                    static_cast<double>(value), std::chars_format::general, 6);
  return std::string(buffer.data(), result.ptr);
}

void WritePageFile(const std::string& path, int pageNumber, int sampleCount,
                   std::span<const float> values) {
  if (sampleCount < 0 || static_cast<std::size_t>(sampleCount) > values.size())
    throw std::invalid_argument("page file: fewer values than the sample count");
  PageStream stream(path);
  stream.WriteLine(FormatInteger(pageNumber));
  stream.WriteLine(FormatInteger(sampleCount));
  for (const float value : values.first(static_cast<std::size_t>(sampleCount)))
    stream.WriteLine(FormatSampleValue(value));
  stream.Close();
}

}  // namespace workspace
