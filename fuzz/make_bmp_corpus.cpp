// Writes the fuzzer's seed corpus: every file of the decoder tests' sample table, plus a few
// run-length streams with the delta escape, which the table's encoder never writes.
//
//   make_bmp_corpus <folder>
#include <filesystem>
#include <iostream>
#include <vector>

#include "tests/support/bmp_samples.h"
#include "tests/support/bmp_writer.h"

namespace {

void WriteDeltaStreams(const std::filesystem::path& folder) {
  testsupport::BmpLayout rle8;
  rle8.bitsPerPixel = 8;
  rle8.compression = testsupport::BmpCompression::kRle8;
  rle8.palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  testsupport::WriteFileBytes(
      (folder / "delta-rle8.bmp").string(),
      testsupport::EncodeBmpWithData(rle8, 6, 4,
                                     {3, 1, 0, 2, 1, 1, 2, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}));
  testsupport::BmpLayout rle4 = rle8;
  rle4.bitsPerPixel = 4;
  rle4.compression = testsupport::BmpCompression::kRle4;
  testsupport::WriteFileBytes((folder / "delta-rle4.bmp").string(),
                              testsupport::EncodeBmpWithData(
                                  rle4, 6, 4, {5, 0x12, 0, 2, 2, 1, 0, 3, 0x31, 0x20, 0, 0, 0, 1}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_bmp_corpus <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int files = 0;
  for (const auto& sample : testsupport::BmpSamples()) {
    testsupport::WriteFileBytes((folder / (sample.name + ".bmp")).string(), sample.file);
    ++files;
  }
  WriteDeltaStreams(folder);
  std::cout << "wrote " << files + 2 << " files to " << folder.string() << "\n";
  return 0;
}
