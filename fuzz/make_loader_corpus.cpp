// Writes the loader fuzzer's seed corpus from the tests' PNG and JPEG sample tables, and the
// EXIF fuzzer's from the EXIF blocks those samples carry.
//
//   make_loader_corpus <loader folder> <exif folder>
#include <filesystem>
#include <iostream>

#include "tests/support/bmp_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/png_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_loader_corpus <loader folder> <exif folder>\n";
    return 2;
  }
  const std::filesystem::path pictures = argv[1], exif = argv[2];
  std::filesystem::create_directories(pictures);
  std::filesystem::create_directories(exif);
  int files = 0;
  for (const auto& s : testsupport::PngSamples()) {
    testsupport::WriteFileBytes((pictures / (s.name + ".png")).string(), s.file);
    ++files;
  }
  for (const auto& s : testsupport::JpegSamples()) {
    testsupport::WriteFileBytes((pictures / (s.name + ".jpg")).string(), s.file);
    ++files;
  }
  for (int orientation : {1, 6}) {
    for (bool bigEndian : {false, true}) {
      testsupport::WriteFileBytes(
          (exif / ("orientation" + std::to_string(orientation) + (bigEndian ? "-mm" : "-ii")))
              .string(),
          testsupport::ExifWithOrientation(orientation, bigEndian));
      ++files;
    }
  }
  std::cout << "wrote " << files << " files\n";
  return 0;
}
