// Writes the fuzzers' seed corpora. The decoder's: every file of the decoder tests' sample
// table, plus a few run-length streams with the delta escape, which the table's encoder never
// writes. The thumbnail's: the same files, each behind the two bytes that ask for a thumbnail of
// at most 3 x 2 pixels, so that every seed is reduced.
//
//   make_bmp_corpus <decoder folder> <thumbnail folder>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bmp_samples.h"
#include "tests/support/bmp_writer.h"

namespace {

using NamedFile = std::pair<std::string, std::vector<std::uint8_t>>;

std::vector<NamedFile> DeltaStreams() {
  testsupport::BmpLayout rle8;
  rle8.bitsPerPixel = 8;
  rle8.compression = testsupport::BmpCompression::kRle8;
  rle8.palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  testsupport::BmpLayout rle4 = rle8;
  rle4.bitsPerPixel = 4;
  rle4.compression = testsupport::BmpCompression::kRle4;
  return {
      {"delta-rle8", testsupport::EncodeBmpWithData(
                         rle8, 6, 4, {3, 1, 0, 2, 1, 1, 2, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1})},
      {"delta-rle4", testsupport::EncodeBmpWithData(
                         rle4, 6, 4, {5, 0x12, 0, 2, 2, 1, 0, 3, 0x31, 0x20, 0, 0, 0, 1})},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_bmp_corpus <decoder folder> <thumbnail folder>\n";
    return 2;
  }
  const std::filesystem::path decoderFolder = argv[1];
  const std::filesystem::path thumbnailFolder = argv[2];
  std::filesystem::create_directories(decoderFolder);
  std::filesystem::create_directories(thumbnailFolder);

  std::vector<NamedFile> files;
  for (auto& sample : testsupport::BmpSamples()) files.emplace_back(sample.name, sample.file);
  for (auto& stream : DeltaStreams()) files.push_back(std::move(stream));

  // Bytes of the thumbnail fuzzer's input that ask for at most 3 x 2 pixels (1 + byte % 64).
  const std::vector<std::uint8_t> thumbnailSize = {2, 1};
  for (const auto& [name, bytes] : files) {
    testsupport::WriteFileBytes((decoderFolder / (name + ".bmp")).string(), bytes);
    std::vector<std::uint8_t> input = thumbnailSize;
    input.insert(input.end(), bytes.begin(), bytes.end());
    testsupport::WriteFileBytes((thumbnailFolder / (name + ".in")).string(), input);
  }
  std::cout << "wrote " << files.size() << " files to each of " << decoderFolder.string() << " and "
            << thumbnailFolder.string() << "\n";
  return 0;
}
