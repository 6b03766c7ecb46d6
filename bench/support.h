// What the benchmarks do around the code they time: a folder of files written once and read
// into the page cache, the large pages they load (BMP, PNG, JPEG and TIFF, written row by row, as
// a picture of 10000 x 10000 pixels does not fit the tests' in-memory writers), the peak memory
// a piece of work adds in a child process, this process's memory figures, and the repetitions of
// single loads.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace bench {

// A temporary folder of benchmark files, removed with them when the object goes.
class FileFolder {
 public:
  // Writes the file `name` with write(path) and reads it once, so that the timed loads find it
  // in the page cache; returns its path.
  std::string Write(const std::string& name,
                    const std::function<void(const std::string&)>& write) const;

 private:
  testsupport::TemporaryFolder folder_;
};

// Reads the file front to back once, so that the timed loads find it in the page cache.
void WarmPageCache(const std::string& path);

// Fills `row` with the samples of row y of a page.
using RowFiller = std::function<void(int y, std::vector<std::uint8_t>& row)>;

// A side x side 24-bit BMP whose bytes follow a simple pattern of their position.
void WriteBmp24Page(const std::string& path, int side);

// The path of the 10000 x 10000 24-bit BMP page that the BMP and the preview benchmarks read,
// written and warmed on first use and removed when the program ends.
const std::string& LargeBmp24Page();

// A side x side 8-bit PNG of `channels` samples a pixel (1: grey, 3: RGB), rows from fillRow.
void WritePngPage(const std::string& path, int side, int channels, const RowFiller& fillRow);

// A side x side RGB JPEG at quality 90 (the defaults sample chroma at 4:2:0), each row's
// 3 x side samples given by fillRow.
void WriteJpegPage(const std::string& path, int side, const RowFiller& fillRow);

// A side x side 8-bit RGB TIFF in LZW strips of `rowsPerStrip` rows (0: libtiff's default of
// about 8 KiB, a row of these pages), rows from fillRow.
void WriteTiffPage(const std::string& path, int side, std::uint32_t rowsPerStrip,
                   const RowFiller& fillRow);

// What a piece of work run in a child process reports: how far the child's peak resident memory
// rose over what it held before the work, and two figures of the work's own.
struct ChildPeak {
  double grownKb = 0;
  std::array<double, 2> figures{};
};

// Runs `work` once in a fresh child process whose peak resident size is first reset to its
// present size, so that the growth counts the work's memory alone; `work` returns its figures.
ChildPeak PeakInChild(const std::function<std::array<double, 2>()>& work);

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), or -1.
long StatusKilobytes(const char* field);

// Single loads, repeated: the first touch of new memory varies a lot on virtual machines, so the
// best of the repetitions is the figure to compare, the median the one to take ratios of.
void Timed(benchmark::internal::Benchmark* b);

}  // namespace bench
