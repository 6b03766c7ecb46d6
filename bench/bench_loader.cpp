// Benchmarks of loading large PNG and JPEG pictures from the page cache, each against its floor
// and against Qt.
//
// Three 10000 x 10000 files are written once (a scanned page's look: paper with a little noise,
// a grid and a curve): PNG 8-bit RGB, PNG 8-bit grey, and JPEG quality 90 at 4:2:0. For each,
// one benchmark runs, interleaved in every round, (ours) Load Picture's loader, (floor) the
// library alone decoding into a new 32-bit buffer of the picture's size given the same
// huge-page advice as our bitmaps, and (qt) QImageReader with its allocation limit lifted plus
// convertToFormat(RGB32). It reports the medians and the ratios ours/floor (target <= 1.1) and
// ours/qt (target < 1), from the wall time, (cpu_) from the processor time of the whole process,
// which counts the work of helper threads too (our prefault, Qt's conversion pool), and
// (main_cpu_) from the processor time of the calling thread alone. PeakMemory loads
// each file once in a child process and reports the growth of its peak resident memory during the
// load against the picture's size.
//
//   bench_loader --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spng.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "bench/support.h"
#include "gfx/huge_pages.h"
#include "loader/picture_loader.h"

namespace {

constexpr int kSide = 10000;
constexpr int kRounds = 5;

// The page: value 0 to 255 of channel c at (x, y).
std::uint8_t PageSample(int x, int y, int c, std::uint32_t& noise) {
  noise = noise * 1103515245u + 12345u;
  const int grain = static_cast<int>((noise >> 16) % 9) - 4;
  const bool grid = x % 500 < 3 || y % 500 < 3;
  const int curve = static_cast<int>(5000 + 4000 * std::sin(y / 900.0));
  const bool ink = x >= curve && x < curve + 5;
  const int paper = 236 + c * 4;
  const int v = ink ? 20 : grid ? 150 + c * 20 : paper + grain;
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

void WritePng(const std::string& path, int channels) {
  std::uint32_t noise = 1;
  bench::WritePngPage(path, kSide, channels, [&](int y, std::vector<std::uint8_t>& row) {
    for (int x = 0; x < kSide; ++x) {
      for (int c = 0; c < channels; ++c) row[x * channels + c] = PageSample(x, y, c, noise);
    }
  });
}

void WriteJpeg(const std::string& path) {
  std::uint32_t noise = 1;
  bench::WriteJpegPage(path, kSide, [&](int y, std::vector<std::uint8_t>& row) {
    for (int x = 0; x < kSide; ++x) {
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = PageSample(x, y, c, noise);
    }
  });
}

// The benchmark files, made on first use and removed when the program ends.
struct Files {
  static const Files& Get() {
    static const Files files;
    return files;
  }
  bench::FileFolder folder;
  std::string pngRgb = folder.Write("rgb8.png", [](const std::string& path) { WritePng(path, 3); });
  std::string pngGrey =
      folder.Write("grey8.png", [](const std::string& path) { WritePng(path, 1); });
  std::string jpeg = folder.Write("q90-420.jpg", WriteJpeg);
};

// A new 32-bit buffer of the picture's size, with the advice our bitmaps get.
std::unique_ptr<std::uint32_t[]> FreshPixels() {
  const std::size_t count = std::size_t{kSide} * kSide;
  auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
  gfx::PreferHugePages(pixels.get(), count * sizeof(std::uint32_t));
  return pixels;
}

void LibspngAlone(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_file(ctx, file);
  auto pixels = FreshPixels();
  const int r =
      spng_decode_image(ctx, pixels.get(), std::size_t{kSide} * kSide * 4, SPNG_FMT_RGBA8, 0);
  spng_ctx_free(ctx);
  std::fclose(file);
  if (r != 0) throw std::runtime_error(spng_strerror(r));
  benchmark::DoNotOptimize(pixels.get());
}

void LibjpegAlone(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBX;
  jpeg_start_decompress(&info);
  auto pixels = FreshPixels();
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[4];
    for (int i = 0; i < 4; ++i) {
      const std::size_t y = std::min<std::size_t>(info.output_scanline + i, kSide - 1);
      rows[i] = reinterpret_cast<JSAMPROW>(pixels.get() + y * kSide);
    }
    jpeg_read_scanlines(&info, rows, 4);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  benchmark::DoNotOptimize(pixels.get());
}

void Ours(const std::string& path) {
  struct NoPages final : loader::PageChooser {
    std::optional<int> ChoosePage(const std::vector<loader::PageInfo>&,
                                  const std::function<gfx::Bitmap(int, gfx::Size)>&) override {
      return 0;
    }
  } chooser;
  const std::optional<gfx::Bitmap> picture = loader::LoadPicture(path, chooser);
  benchmark::DoNotOptimize(picture->Data());
}

void Qt(const std::string& path) {
  QImageReader::setAllocationLimit(0);  // the default of 128 MB rejects these pictures
  QImageReader reader(QString::fromStdString(path));
  const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) throw std::runtime_error("QImageReader did not read the file");
  benchmark::DoNotOptimize(image.constBits());
}

// Wall time, and the processor time of the whole process and of the calling thread, which on a
// machine shared with other work vary far less than the wall time. With a core to spare, the
// calling thread's time is what the wall time comes to.
struct Times {
  double wall = 0;
  double cpu = 0;
  double mainCpu = 0;
};

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Times Measure(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  run();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart,
          CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Series {
  std::vector<double> wall, cpu, mainCpu;
  void Add(Times t) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
    mainCpu.push_back(t.mainCpu);
  }
};

// One round per iteration: ours, the floor and Qt, in an order that turns with the round.
void BM_Load(benchmark::State& state, const std::string Files::*which,
             void (*floor)(const std::string&)) {
  const std::string& path = Files::Get().*which;
  Series ours, floors, qt;
  int round = 0;
  for (auto _ : state) {
    const std::function<void()> runs[] = {[&] { ours.Add(Measure([&] { Ours(path); })); },
                                          [&] { floors.Add(Measure([&] { floor(path); })); },
                                          [&] { qt.Add(Measure([&] { Qt(path); })); }};
    for (int i = 0; i < 3; ++i) runs[(round + i) % 3]();
    state.SetIterationTime(ours.wall.back());
    ++round;
  }
  state.counters["ours_ms"] = Median(ours.wall) * 1e3;
  state.counters["floor_ms"] = Median(floors.wall) * 1e3;
  state.counters["qt_ms"] = Median(qt.wall) * 1e3;
  state.counters["ours/floor"] = Median(ours.wall) / Median(floors.wall);
  state.counters["ours/qt"] = Median(ours.wall) / Median(qt.wall);
  state.counters["cpu_ours/floor"] = Median(ours.cpu) / Median(floors.cpu);
  state.counters["cpu_ours/qt"] = Median(ours.cpu) / Median(qt.cpu);
  state.counters["main_cpu_ours/floor"] = Median(ours.mainCpu) / Median(floors.mainCpu);
  state.counters["main_cpu_ours/qt"] = Median(ours.mainCpu) / Median(qt.mainCpu);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}

// One load in a fresh child: the growth of its peak resident memory over the load.
void BM_PeakMemory(benchmark::State& state, const std::string Files::*which) {
  const std::string& path = Files::Get().*which;
  for (auto _ : state) {
    const bench::ChildPeak peak = bench::PeakInChild([&path] {
      Ours(path);
      return std::array<double, 2>{};
    });
    const double picture = 4.0 * kSide * kSide / 1024;
    state.counters["peak_growth_MB"] = peak.grownKb / 1024.0;
    state.counters["picture_MB"] = picture / 1024;
    state.counters["peak/picture"] = peak.grownKb / picture;
  }
}

void Rounds(benchmark::internal::Benchmark* b) {
  b->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Load, png_rgb8, &Files::pngRgb, LibspngAlone)->Apply(Rounds);
BENCHMARK_CAPTURE(BM_Load, png_grey8, &Files::pngGrey, LibspngAlone)->Apply(Rounds);
BENCHMARK_CAPTURE(BM_Load, jpeg_q90_420, &Files::jpeg, LibjpegAlone)->Apply(Rounds);
BENCHMARK_CAPTURE(BM_PeakMemory, png_rgb8, &Files::pngRgb)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, png_grey8, &Files::pngGrey)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, jpeg_q90_420, &Files::jpeg)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
    if (std::strcmp(argv[2], "png") == 0) {
      WritePng(argv[3], 3);
    } else if (std::strcmp(argv[2], "jpeg") == 0) {
      WriteJpeg(argv[3]);
    } else {
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
