// Writes the loader fuzzer's seed corpus from the tests' PNG, JPEG and TIFF sample tables (and a
// TIFF file of pages with reduced-resolution copies), and the EXIF fuzzer's from the EXIF blocks
// those samples carry.
//
//   make_loader_corpus <loader folder> <exif folder>
#include <filesystem>
#include <iostream>

#include "tests/support/bmp_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/tiff_samples.h"
#include "tests/support/tiff_writer.h"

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
  for (const auto& s : testsupport::TiffSamples()) {
    testsupport::WriteFileBytes((pictures / (s.name + ".tif")).string(), s.file);
    ++files;
  }
  {
    // Two pages, the first followed by its reduced copy, the second with one as a SubIFD.
    testsupport::TiffPicture page;
    page.width = 24;
    page.height = 16;
    page.compression = COMPRESSION_LZW;
    page.values = testsupport::SampleValues(24 * 16, 8, 1);
    testsupport::TiffPicture copy = page;
    copy.width = 12;
    copy.height = 8;
    copy.values.resize(12 * 8);
    copy.subfileType = FILETYPE_REDUCEDIMAGE;
    testsupport::TiffPicture second = page;
    second.subIfds = 1;
    testsupport::WriteFileBytes((pictures / "tiff-pages.tif").string(),
                                testsupport::EncodeTiff({page, copy, second, copy}));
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
