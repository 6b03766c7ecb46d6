// Benchmarks of loading large TIFF files from the page cache, each against its floor and Qt.
//
// Two files are written once into a temporary folder with libtiff: a 10000 x 10000 LZW RGB page
// (light paper with a soft shade, a grid, a curve and rows of coloured marks; one row per strip,
// as libtiff's writer chooses) and a 14000 x 10000 black-and-white CCITT G4 page (grid, curve
// and rows of text-like marks, in one strip, as scanners write it). Each is loaded by
//   - the loader (LoadPicture),
//   - libtiff alone decoding into a fresh 32-bit buffer of the picture's size with the same
//     huge-page advice as our bitmaps (TIFFReadRGBAImageOriented): the floor,
//   - Qt's QImageReader with its allocation limit lifted, then convertToFormat(RGB32).
// Times are medians of single loads; the program prints the ratios at the end. PeakMemory loads
// a file once in a child process and reports how much its resident memory grew, against the
// picture's size.
//
//   bench_tiff
//   bench_tiff --write lzw|g4 PATH    writes one of the two pages (bench/measure-loads-in-window)
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support.h"
#include "gfx/huge_pages.h"
#include "loader/picture_loader.h"

namespace {

constexpr std::uint32_t kRgbSide = 10000;
constexpr std::uint32_t kBwWidth = 14000, kBwHeight = 10000;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("writing the benchmark file failed: ") + what);
}

// The curve's row at column x, for both pages.
int CurveAt(std::uint32_t x, std::uint32_t height) {
  return static_cast<int>(height / 2 + height / 3 * std::sin(x / 900.0));
}

// Row y of the RGB page: light paper with a soft shade, a grid, rows of coloured marks and a
// curve.
void RgbRow(int rowIndex, std::vector<std::uint8_t>& row) {
  const auto y = static_cast<std::uint32_t>(rowIndex);
  for (std::uint32_t x = 0; x < kRgbSide; ++x) {
    std::uint8_t* p = &row[3 * x];
    const std::uint8_t shade = static_cast<std::uint8_t>(235 + (x / 400 + y / 400) % 16);
    p[0] = shade;
    p[1] = static_cast<std::uint8_t>(shade - 3);
    p[2] = static_cast<std::uint8_t>(shade - 12);
    if (x % 500 < 2 || y % 500 < 2) p[0] = p[1] = p[2] = 150;
    if (y % 40 < 8 && x % 300 < 12) {
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 5);
      p[2] = 90;
    }
    const int c = CurveAt(x, kRgbSide);
    if (static_cast<int>(y) >= c && static_cast<int>(y) < c + 4) {
      p[0] = 200;
      p[1] = 20;
      p[2] = 30;
    }
  }
}

void WriteBwG4(const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  Check(t != nullptr, "open");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kBwWidth);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kBwHeight);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kBwHeight);
  std::vector<std::uint8_t> row(kBwWidth / 8);
  for (std::uint32_t y = 0; y < kBwHeight; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const auto ink = [&row](std::uint32_t x) {
      row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    };
    for (std::uint32_t x = 0; x < kBwWidth; ++x) {
      const int c = CurveAt(x, kBwHeight);
      const bool mark = y % 60 < 12 && x % 37 < 5 && (x / 37 + y / 60) % 3 != 0;
      if (x % 700 < 3 || y % 700 < 3 || mark ||
          (static_cast<int>(y) >= c && static_cast<int>(y) < c + 5)) {
        ink(x);
      }
    }
    Check(TIFFWriteScanline(t, row.data(), y, 0) >= 0, "row");
  }
  TIFFClose(t);
}

// The benchmark files, made on first use and removed when the program ends.
struct Files {
  static const Files& Get() {
    static const Files files;
    return files;
  }
  bench::FileFolder folder;
  // In strips of one row, as libtiff's writer chooses.
  std::string rgbLzw = folder.Write("rgb-lzw.tif", [](const std::string& path) {
    bench::WriteTiffPage(path, static_cast<int>(kRgbSide), 0, RgbRow);
  });
  std::string bwG4 = folder.Write("bw-g4.tif", WriteBwG4);
};

class FirstPage final : public loader::PageChooser {
 public:
  std::optional<int> ChoosePage(const std::vector<loader::PageInfo>&,
                                const std::function<gfx::Bitmap(int, gfx::Size)>&) override {
    return 0;
  }
};

gfx::Bitmap LoadOurs(const std::string& path) {
  FirstPage chooser;
  return std::move(*loader::LoadPicture(path, chooser));
}

void BM_Kelvara(benchmark::State& state, const std::string Files::*which) {
  const std::string& path = Files::Get().*which;
  for (auto _ : state) {
    const gfx::Bitmap picture = LoadOurs(path);
    benchmark::DoNotOptimize(picture.Data());
  }
}

void BM_LibtiffAlone(benchmark::State& state, const std::string Files::*which) {
  const std::string& path = Files::Get().*which;
  for (auto _ : state) {
    TIFF* t = TIFFOpen(path.c_str(), "rm");
    std::uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    const std::size_t count = std::size_t{w} * h;
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    gfx::PreferHugePages(pixels.get(), count * 4);
    if (!TIFFReadRGBAImageOriented(t, w, h, pixels.get(), ORIENTATION_TOPLEFT, 0)) {
      state.SkipWithError("libtiff did not read the file");
    }
    TIFFClose(t);
    benchmark::DoNotOptimize(pixels.get());
  }
}

void BM_QImageReader(benchmark::State& state, const std::string Files::*which) {
  const QString path = QString::fromStdString(Files::Get().*which);
  QImageReader::setAllocationLimit(0);  // the default of 128 MB rejects these pictures
  for (auto _ : state) {
    QImageReader reader(path);
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
      state.SkipWithError("QImageReader did not read the file (is Qt's TIFF plugin installed?)");
      break;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}

// One load in a fresh child process: how far its peak resident memory rose above what it held
// before, against the picture's own size.
void BM_PeakMemory(benchmark::State& state, const std::string Files::*which) {
  const std::string& path = Files::Get().*which;
  double grownMB = 0, pictureMB = 0;
  for (auto _ : state) {
    const bench::ChildPeak peak = bench::PeakInChild([&path] {
      const gfx::Bitmap picture = LoadOurs(path);
      return std::array<double, 2>{static_cast<double>(picture.PixelCount()) * 4 / (1 << 20), 0};
    });
    grownMB = peak.grownKb / 1024;
    pictureMB = peak.figures[0];
  }
  state.counters["grown_MB"] = grownMB;
  state.counters["picture_MB"] = pictureMB;
  state.counters["grown_per_picture"] = pictureMB > 0 ? grownMB / pictureMB : 0;
}

BENCHMARK_CAPTURE(BM_Kelvara, rgb_lzw, &Files::rgbLzw)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LibtiffAlone, rgb_lzw, &Files::rgbLzw)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_QImageReader, rgb_lzw, &Files::rgbLzw)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_Kelvara, bw_g4, &Files::bwG4)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_LibtiffAlone, bw_g4, &Files::bwG4)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_QImageReader, bw_g4, &Files::bwG4)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_PeakMemory, rgb_lzw, &Files::rgbLzw)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, bw_g4, &Files::bwG4)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps the medians so that the ratios can be printed after the run.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians, cpuMedians;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
    if (std::strcmp(argv[2], "lzw") == 0) {
      bench::WriteTiffPage(argv[3], static_cast<int>(kRgbSide), 0, RgbRow);
    } else if (std::strcmp(argv[2], "g4") == 0) {
      WriteBwG4(argv[3]);
    } else {
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Wall-clock time is what a user waits; processor time shows the work when the machine is
  // shared.
  for (const auto* times : {&reporter.medians, &reporter.cpuMedians}) {
    for (const char* file : {"rgb_lzw", "bw_g4"}) {
      const auto at = [&](const char* who) {
        const auto it = times->find(std::string(who) + "/" + file);
        return it == times->end() ? 0.0 : it->second;
      };
      const double ours = at("BM_Kelvara"), floor = at("BM_LibtiffAlone");
      const double qt = at("BM_QImageReader");
      if (ours > 0 && floor > 0 && qt > 0) {
        std::printf("%-4s %-8s ours / libtiff alone = %.3f   ours / QImageReader = %.3f\n",
                    times == &reporter.medians ? "wall" : "cpu", file, ours / floor, ours / qt);
      }
    }
  }
  benchmark::Shutdown();
  return 0;
}
