// Writing page files: number formatting and the line-by-line writer with its failure reports.
#include "workspace/page_file.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "gfx/output_file.h"

namespace workspace {
namespace {

std::string FormatInteger(int value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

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
  gfx::OutputFile file(path);
  // One write per line: each line is in the file before the next is made.
  const auto writeLine = [&file](std::string line) {
    line += " \r\n";
    file.Write(line);
  };
  writeLine(FormatInteger(pageNumber));
  writeLine(FormatInteger(sampleCount));
  for (const float value : values.first(static_cast<std::size_t>(sampleCount)))
    writeLine(FormatSampleValue(value));
  file.Close();
}

}  // namespace workspace
