// The page file writer on its own: the exact bytes, the %g text of sample values, and the
// failures that must reach the user instead of passing silently.
#include "workspace/page_file.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/not_regular_files.h"
#include "tests/workspace/loaded_workspace.h"

namespace {

using workspace::FormatSampleValue;
using workspace::PageFileError;
using workspace::WritePageFile;

// Gives the reference text that FormatSampleValue must match: the C library's %.6g of the float
// widened to double, in a 64-byte buffer that any such output fits.
std::string Printf6g(float value) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.6g", static_cast<double>(value));
  return buffer.data();
}

// The message a failure must carry, the reason from the system's own table.
std::string Failure(const std::string& what, const std::string& path, int error) {
  // For example, Failure("Cannot create file ", path, ENOENT) gives that prefix, the path, ": "
  // and the system's own text for ENOENT.
  return what + path + ": " + std::strerror(error);
}

// Code that catches std::runtime_error also catches page-file failures; otherwise this stops the
// build.
static_assert(std::is_base_of_v<std::runtime_error, PageFileError>);

class PageFileTest : public testsupport::LoadedWorkspaceTest {};

// Each line is text, a space and CR LF: the page, the count, then the values, so 4 + 4 + 4 + 6 +
// 11 bytes make 29.
TEST_F(PageFileTest, ThreeSamplesGiveTheTwentyNineByteFile) {
  const std::string path = PathOf("Page4.ddp");
  const std::vector<float> values{0.0f, 0.5f, 0.253333f};
  WritePageFile(path, 4, 3, values);
  EXPECT_EQ(testsupport::ReadWholeFile(path), "4 \r\n3 \r\n0 \r\n0.5 \r\n0.253333 \r\n");
  EXPECT_EQ(std::filesystem::file_size(path), 29u);
}

// The first write leaves 999 value lines; the second must cut the file to its own two values and
// ignore the rest of its vector.
TEST_F(PageFileTest, WritesOnlyTheFirstSampleCountValuesAndReplacesAnOldFile) {
  const std::string path = PathOf("Page200");
  const std::vector<float> many(1002, 0.75f);
  WritePageFile(path, 17, 999, many);
  const std::vector<float> values{0.0f, 1.0f, 0.25f, 0.125f};
  WritePageFile(path, 200, 2, values);
  EXPECT_EQ(testsupport::ReadWholeFile(path), "200 \r\n2 \r\n0 \r\n1 \r\n");
}

TEST(FormatSampleValue, WritesPercentGWithPrecisionSix) {
  struct Case {
    float value;
    const char* text;
  };
  // The cases cover 0.79999995f rounding to "0.8", exponent form once the exponent reaches 6
  // (1234567) or falls below -4 (1/12000), and signs.
  const Case cases[] = {
      {0.0f, "0"},
      {1.0f, "1"},
      {0.8f, "0.8"},
      {0.5f, "0.5"},
      {0.253333f, "0.253333"},
      {1.0f / 3.0f, "0.333333"},
      {0.0001f, "0.0001"},
      {1.0f / 12000.0f, "8.33333e-05"},
      {1e-05f, "1e-05"},
      {123456.0f, "123456"},
      {1234567.0f, "1.23457e+06"},
      {0.79999995f, "0.8"},
      {0.30000001f, "0.3"},
      {-0.25f, "-0.25"},
      {-3.5e-07f, "-3.5e-07"},
      {2.5e+20f, "2.5e+20"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSampleValue(c.value), c.text) << c.text;
}

TEST(FormatSampleValue, AgreesWithSnprintfOverManyFloats) {
  std::vector<float> values;
  // Every height fraction of pictures up to 3000 rows, where rounding to 6 digits is busiest.
  for (int height = 1; height <= 3000; height += 7)
    for (int row = 0; row <= height; ++row)
      values.push_back(static_cast<float>(1.0L - static_cast<long double>(row) / height));
  // Random finite floats of every exponent and sign.
  std::mt19937 random(12345);
  // Random bit patterns fill the list up to one million values; NaN and infinity are skipped.
  while (values.size() < 1'000'000) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) values.push_back(f);
  }
  int mismatches = 0;
  for (const float f : values)
    if (FormatSampleValue(f) != Printf6g(f) && ++mismatches <= 10)
      ADD_FAILURE() << "value " << Printf6g(f) << " gives " << FormatSampleValue(f);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(PageFileTest, FailuresNameThePathAndTheSystemsReason) {
  const std::vector<float> values{0.0f, 0.5f};
  // The missing folder makes the create fail with ENOENT, and no file may be left behind.
  const std::string missingFolder = PathOf("no-such-folder/Page1.ddp");
  try {
    WritePageFile(missingFolder, 1, 2, values);
    ADD_FAILURE() << "no error";
  } catch (const PageFileError& e) {
    EXPECT_EQ(std::string(e.what()), Failure("Cannot create file ", missingFolder, ENOENT));
  }
  EXPECT_FALSE(std::filesystem::exists(missingFolder));

  // A full disk: the lines that fitted stay, the first that did not is reported.
  const std::string full = PathOf("full.ddp");
  // With an 8-byte size limit, "1 \r\n2 \r\n" fits exactly and the write of "0 \r\n" fails with
  // EFBIG; the child keeps the limit out of this process.
  const std::string seen = testsupport::InChildWithFileSizeLimit(8, [&] {
    try {
      WritePageFile(full, 1, 2, values);
      return std::string("no error");
    } catch (const PageFileError& e) {
      return std::string(e.what());
    }
  });
  EXPECT_EQ(seen, Failure("Cannot write file ", full, EFBIG));
  EXPECT_EQ(testsupport::ReadWholeFile(full), "1 \r\n2 \r\n");
}

TEST_F(PageFileTest, WhatIsNotARegularFileIsRefusedAtOnceAndLeftAsItWas) {
  const std::vector<float> values{0.0f, 0.5f};
  // A link is followed: to a FIFO it is refused like the FIFO itself.
  std::vector<testsupport::NotRegularFile> files = testsupport::MakeNotRegularFiles(PathOf(""));
  const std::string link = PathOf("link to fifo.ddp");
  // The link is appended after the made files, so files[0] and files[3] still name made files.
  std::filesystem::create_symlink(files[0].path, link);
  files.push_back({"FIFO", link});
  for (const testsupport::NotRegularFile& file : files) {
    try {
      WritePageFile(file.path, 1, 2, values);
      ADD_FAILURE() << file.kind << ": no error";
    } catch (const PageFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + file.path + ": not a regular file");
    }
    // canonical resolves the link, so the link's case checks that the FIFO is still a FIFO.
    EXPECT_EQ(testsupport::KindOfFile(std::filesystem::canonical(file.path)), file.kind);
  }
  // The file at files[3] must still be empty after the refused write.
  EXPECT_TRUE(std::filesystem::is_empty(files[3].path));
}

TEST_F(PageFileTest, ALinkToARegularFileWritesThatFile) {
  const std::string target = PathOf("target.ddp");
  testsupport::WriteFileBytes(target, std::vector<std::uint8_t>(100, 'x'));
  const std::string link = PathOf("link.ddp");
  std::filesystem::create_symlink(target, link);
  const std::vector<float> values{0.0f, 0.5f};
  // Writing through the link replaces the target's 100 bytes, and the link itself stays a link.
  WritePageFile(link, 3, 2, values);
  EXPECT_EQ(testsupport::ReadWholeFile(target), "3 \r\n2 \r\n0 \r\n0.5 \r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
