// Benchmarks of loading large BMP files from the page cache.
//
// Three 10000 x 10000 files are written once into a temporary folder (24-bit, 8-bit with a
// palette, and an RLE8 line drawing) and read once to bring them into the page cache. For the
// 24-bit file the decoder is set against Qt's own QImage loading and against the limit: a bare
// read of the whole file into memory followed by the fastest plain loop that turns three bytes
// into one colour value, its buffers given the same huge-page advice as the decoder's bitmaps
// (and once without, as a plain program would). PeakMemoryOfOneLoad loads the 24-bit file once
// in a child process and reports how far that process's peak resident memory grew.
//
//   bench_bmp --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support.h"
#include "gfx/huge_pages.h"
#include "loader/bmp_decoder.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kSide = 10000;

void WriteAll(std::ofstream& out, const std::vector<std::uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<gfx::Colour> GreyPalette() {
  std::vector<gfx::Colour> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(gfx::MakeColour(i, 255 - i, i / 2));
  return palette;
}

void Write8(const std::string& path) {
  testsupport::BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.palette = GreyPalette();
  std::ofstream out(path, std::ios::binary);
  WriteAll(out, testsupport::EncodeBmpHeaders(layout, kSide, kSide, kSide * kSide));
  std::vector<std::uint8_t> row(kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x)
      row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x / 7 + y / 5);
    WriteAll(out, row);
  }
}

// A line drawing as a scanned diagram would give: white paper, a grid every 500 pixels, a
// curve, and a line of small mixed marks every 40 rows.
void WriteRle8(const std::string& path) {
  testsupport::BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.compression = testsupport::BmpCompression::kRle8;
  layout.palette = GreyPalette();
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> row(kSide);
  for (int y = 0; y < kSide; ++y) {
    std::fill(row.begin(), row.end(), 255);
    const bool gridRow = y % 500 < 2;
    for (int x = 0; x < kSide; ++x) {
      if (gridRow || x % 500 < 2) row[static_cast<std::size_t>(x)] = 128;
    }
    const int curve = static_cast<int>(5000 + 4000 * std::sin(y / 900.0));
    for (int x = curve; x < curve + 4; ++x) row[static_cast<std::size_t>(x)] = 0;
    if (y % 40 < 8) {
      for (int x = 100; x < kSide - 20; x += 300) {
        for (int k = 0; k < 12; ++k)
          row[static_cast<std::size_t>(x + k)] = static_cast<std::uint8_t>(k * 19 + y);
      }
    }
    testsupport::AppendRleRow(row, false, stream);
    stream.push_back(0);
    stream.push_back(y == kSide - 1 ? 1 : 0);
  }
  testsupport::WriteFileBytes(path, testsupport::EncodeBmpWithData(layout, kSide, kSide, stream));
}

// The benchmark files, made on first use and removed when the program ends.
struct Files {
  static const Files& Get() {
    static const Files files;
    return files;
  }
  bench::FileFolder folder;
  std::string bgr24 = bench::LargeBmp24Page();
  std::string indexed8 = folder.Write("indexed8.bmp", Write8);
  std::string rle8 = folder.Write("rle8.bmp", WriteRle8);
};

void BM_LoadBmpFile(benchmark::State& state, const std::string Files::*which) {
  const std::string& path = Files::Get().*which;
  for (auto _ : state) {
    const gfx::Bitmap picture = loader::LoadBmpFile(path);
    benchmark::DoNotOptimize(picture.Data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_QImageLoad(benchmark::State& state, const std::string Files::*which) {
  const QString path = QString::fromStdString(Files::Get().*which);
  QImageReader::setAllocationLimit(0);  // the default of 128 MB rejects these pictures
  for (auto _ : state) {
    const QImage image(path);
    if (image.isNull()) {
      state.SkipWithError("QImage did not load the file");
      break;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}

// How the limit's buffers get their memory: as any program would, or with the same huge-page
// advice the decoder gives its bitmaps (page faults dominate on virtual machines).
enum class Pages { kPlain, kHuge };

template <typename T>
std::unique_ptr<T[]> Buffer(std::size_t count, Pages pages) {
  auto buffer = std::make_unique_for_overwrite<T[]>(count);
  if (pages == Pages::kHuge) gfx::PreferHugePages(buffer.get(), count * sizeof(T));
  return buffer;
}

std::unique_ptr<std::uint8_t[]> ReadWholeFile(const std::string& path, Pages pages) {
  const int fd = open(path.c_str(), O_RDONLY);
  const std::size_t size = static_cast<std::size_t>(lseek(fd, 0, SEEK_END));
  auto bytes = Buffer<std::uint8_t>(size, pages);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = pread(fd, bytes.get() + got, size - got, static_cast<off_t>(got));
    if (r <= 0) throw std::runtime_error("read failed");
    got += static_cast<std::size_t>(r);
  }
  close(fd);
  return bytes;
}

// The plainest three-bytes-to-one-colour loop, built for the processors that can vectorise it.
#if defined(__x86_64__)
[[gnu::target_clones("avx2", "ssse3", "default")]]
#endif
void ThreeBytesToColour(const std::uint8_t* __restrict in, std::uint32_t* __restrict out,
                        std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<std::uint32_t>(in[3 * i + 2]) |
             (static_cast<std::uint32_t>(in[3 * i + 1]) << 8) |
             (static_cast<std::uint32_t>(in[3 * i]) << 16);
  }
}

// Bottom-up rows of the 24-bit file into a new top-down picture.
std::unique_ptr<std::uint32_t[]> ConvertAll(const std::uint8_t* file, Pages pages) {
  const std::size_t stride = (kSide * 3 + 3) / 4 * 4;
  auto pixels = Buffer<std::uint32_t>(std::size_t{kSide} * kSide, pages);
  for (std::size_t row = 0; row < kSide; ++row) {
    ThreeBytesToColour(file + 54 + row * stride, pixels.get() + (kSide - 1 - row) * kSide, kSide);
  }
  return pixels;
}

void BM_LimitReadThenLoop(benchmark::State& state, Pages pages) {
  for (auto _ : state) {
    const auto file = ReadWholeFile(Files::Get().bgr24, pages);
    const auto pixels = ConvertAll(file.get(), pages);
    benchmark::DoNotOptimize(pixels.get());
  }
}

void BM_LimitReadOnly(benchmark::State& state, Pages pages) {
  for (auto _ : state) {
    const auto file = ReadWholeFile(Files::Get().bgr24, pages);
    benchmark::DoNotOptimize(file.get());
  }
}

void BM_LimitLoopOnly(benchmark::State& state, Pages pages) {
  const auto file = ReadWholeFile(Files::Get().bgr24, pages);
  for (auto _ : state) {
    const auto pixels = ConvertAll(file.get(), pages);
    benchmark::DoNotOptimize(pixels.get());
  }
}

// One load of the 24-bit file in a fresh child process: the growth of its peak resident memory
// against the picture's and the file's sizes.
void BM_PeakMemoryOfOneLoad(benchmark::State& state) {
  const std::string path = Files::Get().bgr24;
  for (auto _ : state) {
    const bench::ChildPeak peak = bench::PeakInChild([&path] {
      (void)loader::LoadBmpFile(path);
      return std::array<double, 2>{};
    });
    state.counters["peak_growth_MB"] = peak.grownKb / 1024;
  }
  state.counters["picture_MB"] = 4.0 * kSide * kSide / (1 << 20);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}

BENCHMARK(BM_PeakMemoryOfOneLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBmpFile, 24bit, &Files::bgr24)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_QImageLoad, 24bit, &Files::bgr24)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LimitReadThenLoop, huge_pages, Pages::kHuge)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LimitReadOnly, huge_pages, Pages::kHuge)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LimitLoopOnly, huge_pages, Pages::kHuge)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LimitReadThenLoop, plain_pages, Pages::kPlain)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LoadBmpFile, 8bit, &Files::indexed8)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_QImageLoad, 8bit, &Files::indexed8)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LoadBmpFile, rle8, &Files::rle8)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_QImageLoad, rle8, &Files::rle8)->Apply(bench::Timed);

}  // namespace
