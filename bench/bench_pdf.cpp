// Benchmarks of loading a PDF page through the render helper, against poppler in-process and
// against pdftoppm.
//
// The page is an A4 page of a dense vector plot written once with QPdfWriter: a grid, axes with
// minor and major ticks (nearly a thousand), 37 text labels in an embedded font, eight jagged
// curves of 2500 segments each and 600 markers. At 300 and 600 dpi, one round per iteration runs,
// in an order that turns with the round:
//   ours      Load Picture on the document with a chooser answering page 1 at the dpi: a helper
//             opens the document for the page dialog, another renders the page into shared
//             memory that this process then maps as the picture;
//   floor     poppler's C++ interface in this process: the document opened from the same mapped
//             bytes, the page rendered whole into poppler's own image with the helper's
//             anti-aliasing, format and paper;
//   pdftoppm  poppler-utils' pdftoppm (found through PATH, skipped when missing) rendering the
//             same page at the same dpi to /dev/null.
// It reports the medians and the ratios ours/floor (target <= 1.15) and ours/pdftoppm (target
// < 1), from the wall time and (cpu_) from the processor time of this process and its children.
// StartUp sets opening the document through the helper (process start, fontconfig, parsing,
// the page sizes on the pipe) against opening it in this process. PeakMemory loads the page once
// in a fresh child and reports the growth of its peak resident memory against the picture plus
// its display copy's own memory (target: at most 1.1 x that).
//
//   bench_pdf --benchmark_counters_tabular=true
//
// For bench/measure-loads-in-window:
//
//   bench_pdf --write PATH            writes the plot page
//   bench_pdf --render PATH DPI       renders page 1 once as the floor does, in this fresh
//                                     process's memory, and prints the time taken
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support.h"
#include "gfx/copy_on_write_bitmap.h"
#include "loader/picture_loader.h"
#include "pdf/client/pdf_document.h"
#include "tests/support/test_files.h"

extern char** environ;

namespace {

constexpr int kRounds = 7;

// The plot, drawn in QPdfWriter's units (1200 per inch) on an A4 page without margins.
void DrawPlot(QPainter& p, double pageWidth, double pageHeight) {
  const QRectF area(pageWidth * 0.12, pageHeight * 0.08, pageWidth * 0.8, pageHeight * 0.82);
  const double point = 1200.0 / 72;
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(7 * point));
  p.setFont(font);

  // The grid: 40 columns and 56 rows.
  p.setPen(QPen(QColor(190, 190, 190), 0.3 * point));
  constexpr int kColumns = 40, kRows = 56;
  for (int i = 0; i <= kColumns; ++i) {
    const double x = area.left() + area.width() * i / kColumns;
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
  for (int j = 0; j <= kRows; ++j) {
    const double y = area.top() + area.height() * j / kRows;
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  }

  // Axes, five minor ticks per grid cell, a label on every fourth line.
  p.setPen(QPen(Qt::black, 0.8 * point));
  p.drawRect(area);
  for (int i = 0; i <= kColumns * 5; ++i) {
    const double x = area.left() + area.width() * i / (kColumns * 5);
    const double length = (i % 5 == 0 ? 4 : 2) * point;
    p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() - length));
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.top() + length));
    if (i % 20 == 0) {
      p.drawText(QRectF(x - 20 * point, area.bottom() + 3 * point, 40 * point, 10 * point),
                 Qt::AlignHCenter | Qt::AlignTop, QString::number(i / 5 * 2.5, 'f', 1));
    }
  }
  for (int j = 0; j <= kRows * 5; ++j) {
    const double y = area.bottom() - area.height() * j / (kRows * 5);
    const double length = (j % 5 == 0 ? 4 : 2) * point;
    p.drawLine(QPointF(area.left(), y), QPointF(area.left() + length, y));
    p.drawLine(QPointF(area.right(), y), QPointF(area.right() - length, y));
    if (j % 20 == 0) {
      p.drawText(QRectF(area.left() - 44 * point, y - 5 * point, 40 * point, 10 * point),
                 Qt::AlignRight | Qt::AlignVCenter, QString::number(j / 5 * 0.125, 'f', 3));
    }
  }
  font.setPixelSize(static_cast<int>(10 * point));
  p.setFont(font);
  p.drawText(QRectF(area.left(), area.bottom() + 16 * point, area.width(), 14 * point),
             Qt::AlignHCenter, "Displacement of the sample / mm (reference run 17, corrected)");
  p.drawText(QRectF(area.left(), area.top() - 24 * point, area.width(), 14 * point),
             Qt::AlignHCenter, "Measured response of eight specimens under cyclic load");
  p.save();
  p.translate(area.left() - 60 * point, area.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-area.height() / 2, 0, area.height(), 14 * point), Qt::AlignHCenter,
             "Normalised force F / F_max");
  p.restore();

  // Eight curves of 2500 segments each, with a deterministic jitter, and their legend.
  std::uint32_t noise = 7;
  auto jitter = [&noise] {
    noise = noise * 1103515245u + 12345u;
    return static_cast<double>((noise >> 16) % 2001) / 1000.0 - 1.0;
  };
  const QColor colours[] = {Qt::red,      Qt::blue,    Qt::darkGreen, Qt::magenta,
                            Qt::darkCyan, Qt::darkRed, Qt::darkBlue,  QColor(255, 140, 0)};
  font.setPixelSize(static_cast<int>(7 * point));
  p.setFont(font);
  constexpr int kSegments = 2500;
  for (int c = 0; c < 8; ++c) {
    std::vector<QPointF> points;
    for (int k = 0; k <= kSegments; ++k) {
      const double t = static_cast<double>(k) / kSegments;
      const double v =
          0.5 + 0.35 * std::sin(t * (6 + c) + c) * std::exp(-t * (0.3 + 0.1 * c)) + 0.01 * jitter();
      points.emplace_back(area.left() + area.width() * t, area.bottom() - area.height() * v);
    }
    p.setPen(QPen(colours[c], 0.6 * point));
    p.drawPolyline(points.data(), static_cast<int>(points.size()));
    const double legendY = area.top() + (8 + 12 * c) * point;
    p.drawLine(QPointF(area.right() - 90 * point, legendY),
               QPointF(area.right() - 70 * point, legendY));
    p.drawText(QPointF(area.right() - 66 * point, legendY + 2.5 * point),
               QString("specimen %1, run %2").arg(c + 1).arg(100 + 7 * c));
  }

  // 600 markers: small open circles.
  p.setPen(QPen(Qt::black, 0.4 * point));
  p.setBrush(Qt::NoBrush);
  for (int m = 0; m < 600; ++m) {
    const double t = (m + 0.5) / 600;
    const double v = 0.5 + 0.3 * std::cos(t * 11) + 0.05 * jitter();
    p.drawEllipse(QPointF(area.left() + area.width() * t, area.bottom() - area.height() * v),
                  1.5 * point, 1.5 * point);
  }
}

void WritePlotPdf(const std::string& path) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer.setResolution(1200);
  QPainter painter(&writer);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawPlot(painter, writer.width(), writer.height());
  painter.end();
  if (!std::filesystem::exists(path) || std::filesystem::file_size(path) == 0) {
    throw std::runtime_error("QPdfWriter wrote no document");
  }
}

// The path of the program `name` through PATH, or nothing.
std::optional<std::string> FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// pdftoppm's path through PATH, or nothing (and a word that its comparison is skipped).
std::optional<std::string> FindPdftoppm() {
  std::optional<std::string> found = FindInPath("pdftoppm");
  if (!found) std::fprintf(stderr, "pdftoppm is not in PATH: its comparison is skipped\n");
  return found;
}

// The benchmark's document, made on first use and removed when the program ends, and pdftoppm.
struct Files {
  static const Files& Get() {
    static const Files files;
    return files;
  }
  bench::FileFolder folder;
  std::string plot = folder.Write("dense-plot.pdf", WritePlotPdf);
  std::optional<std::string> pdftoppm = FindPdftoppm();
};

// Answers the page dialog with page 1 at `dpi`, as a user pressing Enter would.
class FirstPageAt final : public loader::PageChooser {
 public:
  explicit FirstPageAt(int dpi) : dpi_(dpi) {}
  std::optional<int> ChoosePage(const std::vector<loader::PageInfo>&,
                                const std::function<gfx::Bitmap(int, gfx::Size)>&) override {
    return 0;
  }
  std::optional<loader::PdfPageChoice> ChoosePdfPage(const loader::PdfPageQuestion&) override {
    return loader::PdfPageChoice{0, dpi_};
  }

 private:
  int dpi_;
};

gfx::Bitmap Ours(const std::string& path, int dpi) {
  FirstPageAt chooser(dpi);
  std::optional<gfx::Bitmap> picture = loader::LoadPicture(path, chooser);
  if (!picture || picture->Empty()) throw std::runtime_error("the page did not load");
  return std::move(*picture);
}

// The document's bytes mapped as the helper maps them.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) throw std::runtime_error("cannot open " + path);
    size_ = static_cast<std::size_t>(info.st_size);
    data_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (data_ == MAP_FAILED) throw std::runtime_error("cannot map " + path);
  }
  ~MappedFile() { munmap(data_, size_); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const char* Data() const { return static_cast<const char*>(data_); }
  int Size() const { return static_cast<int>(size_); }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// Opening as the helper opens: the document, then every page's crop box.
std::unique_ptr<poppler::document> OpenInProcess(const MappedFile& file) {
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(file.Data(), file.Size()));
  if (!document) throw std::runtime_error("poppler cannot open the document");
  for (int i = 0; i < document->pages(); ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    benchmark::DoNotOptimize(page->page_rect(poppler::crop_box));
  }
  return document;
}

void Floor(const std::string& path, int dpi) {
  const MappedFile file(path);
  const std::unique_ptr<poppler::document> document = OpenInProcess(file);
  std::unique_ptr<poppler::page> page(document->create_page(0));
  poppler::page_renderer renderer;
  renderer.set_render_hints(poppler::page_renderer::antialiasing |
                            poppler::page_renderer::text_antialiasing);
  renderer.set_image_format(poppler::image::format_rgb24);
  renderer.set_paper_color(0xFFFFFFFF);
  const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
  if (!image.is_valid()) throw std::runtime_error("poppler rendered nothing");
  benchmark::DoNotOptimize(image.const_data());
}

void Pdftoppm(const std::string& program, const std::string& path, int dpi) {
  const std::string resolution = std::to_string(dpi);
  std::vector<std::string> arguments = {program, "-r", resolution, "-f", "1", "-l", "1", path};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Without an output name pdftoppm writes the picture to its standard output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("pdftoppm failed");
}

// Wall time, and the processor time of this process and of the children it reaped meanwhile
// (the helpers, pdftoppm), which on a machine shared with other work varies far less.
struct Times {
  double wall = 0;
  double cpu = 0;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  auto seconds = [](const timeval& v) {
    return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6;
  };
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9 +
         seconds(children.ru_utime) + seconds(children.ru_stime);
}

Times Measure(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  run();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          CpuSeconds() - cpuStart};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Series {
  std::vector<double> wall, cpu;
  void Add(Times t) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
};

void Ratios(benchmark::State& state, const char* name, const Series& ours, const Series& other) {
  state.counters[std::string("ours/") + name] = Median(ours.wall) / Median(other.wall);
  state.counters[std::string("cpu_ours/") + name] = Median(ours.cpu) / Median(other.cpu);
}

// One round per iteration: ours, the floor and pdftoppm, in an order that turns with the round.
void BM_Render(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  const Files& files = Files::Get();
  Series ours, floors, pdftoppm;
  int round = 0;
  for (auto _ : state) {
    std::vector<std::function<void()>> runs = {
        [&] { ours.Add(Measure([&] { benchmark::DoNotOptimize(Ours(files.plot, dpi).Data()); })); },
        [&] { floors.Add(Measure([&] { Floor(files.plot, dpi); })); }};
    if (files.pdftoppm) {
      runs.push_back(
          [&] { pdftoppm.Add(Measure([&] { Pdftoppm(*files.pdftoppm, files.plot, dpi); })); });
    }
    for (std::size_t i = 0; i < runs.size(); ++i) runs[(round + i) % runs.size()]();
    state.SetIterationTime(ours.wall.back());
    ++round;
  }
  state.counters["ours_ms"] = Median(ours.wall) * 1e3;
  state.counters["floor_ms"] = Median(floors.wall) * 1e3;
  state.counters["cpu_ours_ms"] = Median(ours.cpu) * 1e3;
  state.counters["cpu_floor_ms"] = Median(floors.cpu) * 1e3;
  Ratios(state, "floor", ours, floors);
  if (files.pdftoppm) {
    state.counters["pdftoppm_ms"] = Median(pdftoppm.wall) * 1e3;
    state.counters["cpu_pdftoppm_ms"] = Median(pdftoppm.cpu) * 1e3;
    Ratios(state, "pdftoppm", ours, pdftoppm);
  } else {
    state.SetLabel("pdftoppm is not in PATH: skipped");
  }
}

// Opening the document through a helper against opening it here: the difference is the helper's
// process start and font set-up (and the page sizes' trip over the pipe). A load opens twice:
// once for the page dialog, once in the helper that renders.
void BM_StartUp(benchmark::State& state) {
  const Files& files = Files::Get();
  Series helper, inProcess;
  int round = 0;
  for (auto _ : state) {
    const std::function<void()> runs[] = {[&] {
                                            helper.Add(Measure([&] {
                                              const pdfrender::PdfDocument document(files.plot, "",
                                                                                    {});
                                              benchmark::DoNotOptimize(document.Pages().data());
                                            }));
                                          },
                                          [&] {
                                            inProcess.Add(Measure([&] {
                                              const MappedFile file(files.plot);
                                              benchmark::DoNotOptimize(OpenInProcess(file).get());
                                            }));
                                          }};
    for (int i = 0; i < 2; ++i) runs[(round + i) % 2]();
    state.SetIterationTime(helper.wall.back());
    ++round;
  }
  state.counters["helper_open_ms"] = Median(helper.wall) * 1e3;
  state.counters["in_process_open_ms"] = Median(inProcess.wall) * 1e3;
  state.counters["start-up_ms"] = (Median(helper.wall) - Median(inProcess.wall)) * 1e3;
  state.counters["cpu_helper_open_ms"] = Median(helper.cpu) * 1e3;
  state.counters["cpu_in_process_open_ms"] = Median(inProcess.cpu) * 1e3;
}

// One load in a fresh child, as the window holds it: the picture, its display copy, and every
// pixel page read once (as showing the picture does), so that the shared memory counts too.
void BM_PeakMemory(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  const std::string& path = Files::Get().plot;
  for (auto _ : state) {
    const bench::ChildPeak peak = bench::PeakInChild([&path, dpi] {
      const gfx::Bitmap picture = Ours(path, dpi);
      const gfx::CopyOnWriteBitmap display(picture);
      std::uint32_t sum = 0;
      const std::size_t step = static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 4;
      for (std::size_t i = 0; i < picture.PixelCount(); i += step) sum += picture.Data()[i];
      benchmark::DoNotOptimize(sum);
      return std::array<double, 2>{static_cast<double>(picture.PixelCount()) * 4 / 1024,
                                   static_cast<double>(display.OwnBytes()) / 1024};
    });
    const double pictureKb = peak.figures[0], displayCopyKb = peak.figures[1];
    const double held = pictureKb + displayCopyKb;
    state.counters["peak_growth_MB"] = peak.grownKb / 1024;
    state.counters["picture_MB"] = pictureKb / 1024;
    state.counters["display_copy_MB"] = displayCopyKb / 1024;
    state.counters["peak/held"] = peak.grownKb / held;
  }
}

BENCHMARK(BM_StartUp)->Iterations(2 * kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)
    ->ArgName("dpi")
    ->Arg(300)
    ->Arg(600)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->ArgName("dpi")->Arg(300)->Arg(600)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // QPdfWriter needs a GUI application for its fonts; no window is shown.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    WritePlotPdf(argv[2]);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--render") == 0) {
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    Floor(argv[2], std::atoi(argv[3]));
    const auto end = std::chrono::steady_clock::now();
    std::printf("%.0f ms, processor %.0f ms, to render page 1 at %s dpi\n",
                std::chrono::duration<double, std::milli>(end - start).count(),
                1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC, argv[3]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
