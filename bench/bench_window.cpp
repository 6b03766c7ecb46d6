// Benchmarks of the real main window under the offscreen platform, on a 10000 x 10000 picture
// against a 1000 x 1000 one: Load Picture (through the open dialog), New Map, one border point
// (a press sent to the window as the desktop sends it, routed by Qt to the picture view), Scan,
// Erase and one repaint of the picture view. The floors they are held against are measured
// alongside: the decoder alone for a load, and a memcpy of the picture for New Map, Erase and the
// redraw inside a scan. A scan on an empty band leaves only that redraw (and its curve); the
// column reads of the full-height scan are also measured alone.
//
// The pictures are written once as 24-bit BMP files to a temporary folder. A load runs the real
// open-picture dialog, answered from a zero-interval timer as soon as its event loop starts, so
// the dialog's own cost is part of the figure; BM_OpenDialogCancelled gives that cost alone, and
// BM_RememberPicture what the load adds for File > Open Recent (a small settings file written).
//
//   bench_window --benchmark_counters_tabular=true
//
// For bench/measure-loads-in-window, which loads in the real window from outside:
//
//   bench_window --write-page SIDE PATH     writes the page of that side as a 24-bit BMP
//   bench_window --decode PATH              decodes a picture file once, in a fresh process's
//   memory
//
// Peak memory has a mode of its own, since it must be the first load of a fresh process:
//
//   bench_window --peak-rss [picture.bmp | --largest]
//
// loads the picture (without one, a 10000 x 10000 picture written to a temporary folder first;
// with --largest, a 32768 x 32768 run-length page) through the window, maps and scans it across
// the whole width, saves the page, and prints the resident memory before the load, the peaks
// after the load and at the end, and the display copy's own memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/support.h"
#include "gfx/pixel_memory.h"
#include "loader/bmp_decoder.h"
#include "loader/picture_loader.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"
#include "ui/Un1Kelvara.h"
#include "ui/picture_view.h"
#include "ui/recent_menu.h"
#include "workspace/workspace.h"

namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 10000;

// A side x side page as a scanner gives it: white paper with a black wave a few pixels thick.
// Rows are written one at a time, so writing the large file needs no picture in memory.
void WritePage(const std::string& path, int side) {
  std::vector<int> wave(static_cast<std::size_t>(side));
  for (int x = 0; x < side; ++x)
    wave[static_cast<std::size_t>(x)] =
        side / 2 + static_cast<int>(side / 3.0 * std::sin(x * 6.283185307179586 / side));
  const int thickness = std::max(3, side / 400);
  const std::size_t stride = (static_cast<std::size_t>(side) * 3 + 3) / 4 * 4;
  std::ofstream out(path, std::ios::binary);
  const std::vector<std::uint8_t> headers = testsupport::EncodeBmpHeaders(
      {}, side, side, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(side)));
  out.write(reinterpret_cast<const char*>(headers.data()),
            static_cast<std::streamsize>(headers.size()));
  std::vector<std::uint8_t> row(stride, 0);
  for (int fileRow = 0; fileRow < side; ++fileRow) {
    const int y = side - 1 - fileRow;  // bottom-up
    for (int x = 0; x < side; ++x) {
      const int d = y - wave[static_cast<std::size_t>(x)];
      const std::uint8_t v = d >= 0 && d < thickness ? 0 : 255;
      std::memset(&row[static_cast<std::size_t>(x) * 3], v, 3);
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(stride));
  }
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// The largest page the pixel limit allows, 32768 x 32768 (2^30 pixels), as an 8-bit run-length
// BMP of two colours (about 10 MB on disk instead of 3 GB): the same wave as WritePage, so its
// curve is found in every column.
void WriteLargestPage(const std::string& path) {
  constexpr int kSide = 32768;
  std::vector<int> wave(static_cast<std::size_t>(kSide));
  for (int x = 0; x < kSide; ++x)
    wave[static_cast<std::size_t>(x)] =
        kSide / 2 + static_cast<int>(kSide / 3.0 * std::sin(x * 6.283185307179586 / kSide));
  const int thickness = kSide / 400;
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(kSide));
  for (int fileRow = 0; fileRow < kSide; ++fileRow) {
    const int y = kSide - 1 - fileRow;  // bottom-up
    for (int x = 0; x < kSide; ++x) {
      const int d = y - wave[static_cast<std::size_t>(x)];
      row[static_cast<std::size_t>(x)] = d >= 0 && d < thickness ? 1 : 0;
    }
    for (int x = 0; x < kSide;) {
      int run = 1;
      while (run < 255 && x + run < kSide &&
             row[static_cast<std::size_t>(x + run)] == row[static_cast<std::size_t>(x)])
        ++run;
      stream.push_back(static_cast<std::uint8_t>(run));
      stream.push_back(row[static_cast<std::size_t>(x)]);
      x += run;
    }
    stream.push_back(0);  // end of line
    stream.push_back(0);
  }
  stream.push_back(0);  // end of bitmap
  stream.push_back(1);
  testsupport::BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.compression = testsupport::BmpCompression::kRle8;
  layout.palette = {gfx::clWhite, gfx::clBlack};
  std::vector<std::uint8_t> file = testsupport::EncodeBmpHeaders(
      layout, kSide, kSide, static_cast<std::uint32_t>(stream.size()));
  file.insert(file.end(), stream.begin(), stream.end());
  testsupport::WriteFileBytes(path, file);
}

// The temporary folder with the pictures, removed when the program ends.
class PictureFolder {
 public:
  // The largest page (WriteLargestPage), written on first use.
  const std::string& LargestPage() {
    std::string& path = pages_[0];
    if (path.empty()) {
      path = folder_.File("largest.bmp");
      WriteLargestPage(path);
    }
    return path;
  }
  std::string PathOf(const std::string& name) const { return folder_.File(name); }

  // The page of this side, written on first use.
  const std::string& Page(int side) {
    std::string& path = pages_[side];
    if (path.empty()) {
      path = folder_.File("page" + std::to_string(side) + ".bmp");
      WritePage(path, side);
    }
    return path;
  }

 private:
  testsupport::TemporaryFolder folder_;
  std::map<int, std::string> pages_;
};

PictureFolder& Pictures() {
  static PictureFolder folder;
  return folder;
}

// Answers the next open-picture dialog with `path` (or cancels it when `path` is empty) as soon
// as the dialog's event loop runs.
void AnswerNextOpenDialog(const QString& path) {
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (path.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept() is protected
    }
    timer->deleteLater();
  });
  timer->start();
}

// Lets the window paint what the command marked for repainting.
void Settle() { QApplication::processEvents(); }

// Closes the next message box (a failed load's error box) as soon as its event loop runs.
void AnswerNextMessageBox() {
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    box->accept();
    timer->deleteLater();
  });
  timer->start();
}

// The one main window of the benchmarks, shown at its starting size; main() closes it before
// the application object goes.
std::unique_ptr<ui::TForm1>& FormHolder() {
  static std::unique_ptr<ui::TForm1> form;
  return form;
}

ui::TForm1& Form() {
  std::unique_ptr<ui::TForm1>& form = FormHolder();
  if (!form) {
    form = std::make_unique<ui::TForm1>();
    form->show();
    Settle();
  }
  return *form;
}

// Load Picture through the window with the dialog answered.
void LoadThroughWindow(const std::string& path) {
  AnswerNextOpenDialog(QString::fromStdString(path));
  Form().N2Click();
  Settle();
}

// Makes sure the window holds the page of `side`, freshly loaded when it held another.
bool HoldPage(int side, benchmark::State& state) {
  const workspace::WorkspaceState& w = Form().Work().State();
  if (w.PicWidth != side) LoadThroughWindow(Pictures().Page(side));
  if (w.PicWidth != side) {
    state.SkipWithError("the picture did not load");
    return false;
  }
  state.counters["picture_MB"] = static_cast<double>(w.SrcBitmap.PixelCount()) * 4 / 1e6;
  return true;
}

// A left press and release at `viewPoint` of the picture view, sent to the native window as
// the desktop sends them, so that Qt's own routing takes them to the view.
void ClickView(QPoint viewPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  ui::TForm1& f = Form();
  const QPoint at = f.Image1->mapTo(&f, viewPoint);
  QWindow* window = f.windowHandle();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(window->mapToGlobal(at)), Qt::LeftButton, held,
                      modifiers);
    QGuiApplication::sendEvent(window, &event);
  }
}

// The picture point of a view point, from the workspace's own mapping (a picture is loaded).
gfx::Point PicturePointOf(QPoint viewPoint) {
  return *Form().Work().PicturePoint(viewPoint.x(), viewPoint.y());
}

// The state the picks of a black line on white paper leave, with the threshold factor 5.
void PickBlackOnWhite() {
  Form().Work().EditStateForTests([](workspace::WorkspaceState& s) {
    s.LineR = s.LineG = s.LineB = 0;
    s.Threshold = 97537;
    s.NoColors = false;
    s.NeedBackground = false;
  });
}

// Colours picked (black line on white paper) and a band mapped: over nearly the whole height,
// so that a scan samples every column over its whole height, or empty, so that it reads no
// pixel and does only its redraw and its curve.
void PrepareScan(bool emptyBand = false) {
  ui::TForm1& f = Form();
  PickBlackOnWhite();
  f.Grid1Click();
  ClickView({1, emptyBand ? 200 : 1});
  ClickView({1, emptyBand ? 200 : 433}, Qt::ShiftModifier);
  Settle();
}

// New Map, then both borders drawn across the whole width (a point in every fifth of the view)
// near the top and bottom edges, colours picked and Scan: the wave is found in every column, so
// the curve runs across the whole width too.
void MapAndScanWholeWidth() {
  ui::TForm1& f = Form();
  const workspace::WorkspaceState& w = f.Work().State();
  PickBlackOnWhite();
  f.Grid1Click();
  const int right = w.ViewWidth - 1;
  const int bottom = w.ViewHeight - 1;
  for (int i = 0; i <= 5; ++i) ClickView({1 + (right - 1) * i / 5, 1 + i % 2});
  for (int i = 0; i <= 5; ++i)
    ClickView({1 + (right - 1) * i / 5, bottom - i % 2}, Qt::ShiftModifier);
  f.Scan1Click();
  Settle();
}

void BM_Load(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string& path = Pictures().Page(side);
  for (auto _ : state) LoadThroughWindow(path);
  if (Form().Work().State().PicWidth != side) state.SkipWithError("the picture did not load");
  state.counters["picture_MB"] = static_cast<double>(side) * side * 4 / 1e6;
}
BENCHMARK(BM_Load)->ArgName("side")->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The floor for a load: the decoder alone, from the page cache. A load builds the new picture
// while the previous one is still held, so its pixels land in memory the process has not used
// before; with keep_previous = 1 the decoder does the same, with 0 it gets back the memory it has
// just released.
void BM_DecoderAlone(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const bool keepPrevious = state.range(1) != 0;
  const std::string& path = Pictures().Page(side);
  gfx::Bitmap previous;
  for (auto _ : state) {
    gfx::Bitmap picture = loader::LoadBmpFile(path);
    benchmark::DoNotOptimize(picture.Data());
    if (keepPrevious) previous = std::move(picture);
  }
}
BENCHMARK(BM_DecoderAlone)
    ->ArgNames({"side", "keep_previous"})
    ->ArgsProduct({{kSmall, kLarge}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// What the open dialog costs by itself: opened and cancelled.
void BM_OpenDialogCancelled(benchmark::State& state) {
  for (auto _ : state) LoadThroughWindow("");
}
BENCHMARK(BM_OpenDialogCancelled)->Unit(benchmark::kMillisecond);

// What every load adds for File > Open Recent: the list updated and the settings file written,
// with the list full (ten pictures), alternating between two so that each call moves one.
void BM_RememberPicture(benchmark::State& state) {
  for (int i = 0; i < 10; ++i) Form().OpenRecent1->Add(Pictures().PathOf(std::to_string(i)));
  const std::string pictures[] = {Pictures().PathOf("a.bmp"), Pictures().PathOf("b.bmp")};
  std::size_t next = 0;
  for (auto _ : state) Form().OpenRecent1->Add(pictures[next++ % 2]);
}
BENCHMARK(BM_RememberPicture)->Unit(benchmark::kMicrosecond);

void BM_NewMap(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  for (auto _ : state) {
    Form().Grid1Click();
    Settle();
  }
}
BENCHMARK(BM_NewMap)->ArgName("side")->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_Erase(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  for (auto _ : state) {
    Form().Erase1Click();
    Settle();
  }
}
BENCHMARK(BM_Erase)->ArgName("side")->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// New Map, Erase and the scan's redraw on the page after it was mapped and scanned across the
// whole width (op 0, 1, 2), the view's update included. The scan's redraw is timed as a scan of
// an empty band, which adds only its curve along the bottom edge. The mapping and scan before
// each one are not timed.
void BM_RedrawAfterScan(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  const auto op = state.range(1);
  ui::TForm1& f = Form();
  const workspace::WorkspaceState& w = f.Work().State();
  for (auto _ : state) {
    state.PauseTiming();
    MapAndScanWholeWidth();
    state.counters["private_tiles"] = static_cast<double>(w.DisplayCopy.PrivateTileCount());
    state.counters["own_MB"] = static_cast<double>(w.DisplayCopy.OwnBytes()) / 1e6;
    if (op == 2) {
      f.Work().EditStateForTests([](workspace::WorkspaceState& s) {
        std::fill(s.TopBorder.begin(), s.TopBorder.end(), 0);
        std::fill(s.BottomBorder.begin(), s.BottomBorder.end(), 0);
        s.TopLastX = s.BottomLastX = s.PicWidth;
      });
    }
    state.ResumeTiming();
    if (op == 0) f.Grid1Click();
    if (op == 1) f.Erase1Click();
    if (op == 2) f.Scan1Click();
    Settle();
  }
}
BENCHMARK(BM_RedrawAfterScan)
    ->ArgNames({"side", "op"})
    ->ArgsProduct({{kSmall, kLarge}, {0, 1, 2}})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// The floor for New Map, Erase and the redraw in a scan: the picture's pixels copied into a
// bitmap of the same size (memory used before).
void BM_MemcpyPicture(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  const workspace::WorkspaceState& w = Form().Work().State();
  const std::size_t bytes = w.SrcBitmap.PixelCount() * sizeof(gfx::Colour);
  gfx::Bitmap copy(w.SrcBitmap);
  for (auto _ : state) {
    std::memcpy(copy.Data(), w.SrcBitmap.Data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyPicture)
    ->ArgName("side")
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond);

// A top border point after New Map, clicked and painted. With same_view_points = 1 the segment
// runs between the same view points on either picture, from (100, 300) to (150, 200), so on the
// large picture it is ten times as long in picture pixels; with 0 it spans about the same picture
// pixels on both, from (200, 600) to the view point nearest (700, 300). With new_tiles = 0 the
// segment is drawn over tiles of the display copy that earlier rounds made private; with 1, New
// Map (not timed) drops them before each round, so the point also pays for their first copies.
void BM_BorderPoint(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  if (!HoldPage(side, state)) return;
  ui::TForm1& f = Form();
  const workspace::WorkspaceState& w = f.Work().State();
  f.Grid1Click();
  Settle();
  const bool sameViewPoints = state.range(1) != 0;
  const gfx::Point last = sameViewPoints ? PicturePointOf({100, 300}) : gfx::Point{200, 600};
  const QPoint click = sameViewPoints ? QPoint(150, 200)
                                      : QPoint(700 * w.ViewWidth / side, 300 * w.ViewHeight / side);
  const bool newTiles = state.range(2) != 0;
  for (auto _ : state) {
    if (newTiles) {
      state.PauseTiming();
      f.Grid1Click();
      Settle();
      state.ResumeTiming();
    }
    // The record of the lines drawn is emptied too, or it would grow by a line every round
    // (which a user's few dozen points never make it) and every undo step would copy it.
    f.Work().EditStateForTests([last](workspace::WorkspaceState& s) {
      s.TopLastX = last.x;
      s.TopLastY = last.y;
      s.DisplayTools.penPos = last;
      s.DisplayStrokes.clear();
    });
    ClickView(click);
    Settle();
  }
  const gfx::Point point = PicturePointOf(click);
  if (w.TopLastX != point.x) state.SkipWithError("no border point");
  state.counters["columns"] = point.x - last.x;
  state.counters["rows"] = last.y - point.y;
}
BENCHMARK(BM_BorderPoint)
    ->ArgNames({"side", "same_view_points", "new_tiles"})
    ->ArgsProduct({{kSmall, kLarge}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One repaint of the whole picture view.
void BM_Repaint(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  for (auto _ : state) Form().Image1->repaint();
}
BENCHMARK(BM_Repaint)->ArgName("side")->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

// Scan with a band over the whole height: redraw, column reads, the curve, and the paint.
void BM_Scan(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  PrepareScan();
  for (auto _ : state) {
    Form().Scan1Click();
    Settle();
  }
  if (!Form().Label3->isVisible()) state.SkipWithError("the scan did not run");
}
BENCHMARK(BM_Scan)->ArgName("side")->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The same scan with an empty band: its redraw, the curve (along the bottom edge) and the paint.
void BM_ScanEmptyBand(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  PrepareScan(true);
  for (auto _ : state) {
    Form().Scan1Click();
    Settle();
  }
  if (!Form().Label3->isVisible()) state.SkipWithError("the scan did not run");
}
BENCHMARK(BM_ScanEmptyBand)
    ->ArgName("side")
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond);

// The column reads of the full-height scan alone.
void BM_ScanColumnsAlone(benchmark::State& state) {
  if (!HoldPage(static_cast<int>(state.range(0)), state)) return;
  PrepareScan();
  Form().Scan1Click();  // completes the borders
  for (auto _ : state) {
    Form().Work().ScanAllColumns();
    benchmark::DoNotOptimize(Form().Work().State().Values.data());
  }
}
BENCHMARK(BM_ScanColumnsAlone)
    ->ArgName("side")
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond);

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kilobytes on Linux
}

// Loads one picture as the first of this process, maps and scans it across the whole width,
// saves the page, and reports the memory it took against the picture's own size and `target`.
int MeasurePeakMemory(std::string path, bool largest, double target) {
  PictureFolder folder;
  if (path.empty()) path = largest ? folder.LargestPage() : folder.Page(kLarge);
  ui::TForm1& f = Form();
  const long baseline = ResidentKilobytes();
  const long baselinePeak = PeakResidentKilobytes();
  const auto now = [] { return std::chrono::steady_clock::now(); };
  const auto seconds = [](auto from, auto to) {
    return std::chrono::duration<double>(to - from).count();
  };
  const auto start = now();
  LoadThroughWindow(path);
  const auto loaded = now();
  const long peakAfterLoad = PeakResidentKilobytes();
  const workspace::WorkspaceState& w = f.Work().State();
  if (!w.PictureLoaded) {
    std::fprintf(stderr, "%s did not load\n", path.c_str());
    return 1;
  }
  MapAndScanWholeWidth();
  const auto scanned = now();
  const std::string page = folder.PathOf("page.ddp");
  AnswerNextOpenDialog(QString::fromStdString(page));
  f.Save1Click();
  Settle();
  const auto saved = now();
  const long peak = PeakResidentKilobytes();
  const double picture = static_cast<double>(w.SrcBitmap.PixelCount()) * 4 / 1024;
  const double own = static_cast<double>(w.DisplayCopy.OwnBytes()) / 1024;
  const double allowed = picture * target;
  const bool wasSaved = std::filesystem::exists(page);
  std::printf("picture                     %d x %d, %.0f kB\n", w.PicWidth, w.PicHeight, picture);
  std::printf("resident before the load    %ld kB (peak so far %ld kB)\n", baseline, baselinePeak);
  std::printf("peak after the load         %ld kB\n", peakAfterLoad);
  std::printf("peak after map, scan, save  %ld kB\n", peak);
  std::printf("display copy's own memory   %.0f kB in %zu tiles of %d x %d\n", own,
              w.DisplayCopy.PrivateTileCount(), w.DisplayCopy.TileSide(), w.DisplayCopy.TileSide());
  std::printf("load %.2f s, map and scan %.2f s, save %.2f s (%s)\n", seconds(start, loaded),
              seconds(loaded, scanned), seconds(scanned, saved),
              wasSaved ? "page file written" : "NO page file");
  std::printf("peak - resident before      %ld kB, %.3f x the picture\n", peak - baseline,
              static_cast<double>(peak - baseline) / picture);
  std::printf("target (%.2f x the picture) %.0f kB: %s\n", target, allowed,
              static_cast<double>(peak - baseline) <= allowed && wasSaved ? "met" : "NOT met");
  return 0;
}

// One step of MeasureMemoryAfterLoads: what it is, and a page of `side`, whole or cut short.
struct LoadStep {
  const char* what;
  int side;
  bool damaged = false;  // a PNG page cut short
};

// Loads pages of several sizes in turn through the window, a damaged file among them, each
// mapped and scanned across the whole width, as the first loads of this process. After each it
// prints the resident memory above what the process held before the first load, against the
// picture plus its display copy's own memory (target: at most `target` x that), and the peak
// during the load against the two pictures a load may hold (the old one until the new one is
// whole). The last line says whether every step met the target.
int MeasureMemoryAfterLoads(double target) {
  PictureFolder folder;
  constexpr LoadStep kSteps[] = {
      {"first", 10000},        {"same size", 10000},        {"larger", 12000},   {"smaller", 8000},
      {"failed", 10000, true}, {"after the failed", 10000}, {"same size", 10000}};
  for (const LoadStep& step : kSteps) (void)folder.Page(step.side);
  // A PNG page cut in half: about half its rows are decoded into the new picture, faulting in
  // half of its memory, before the file ends.
  const std::string damaged = folder.PathOf("damaged.png");
  bench::WritePngPage(damaged, 10000, 3, [](int y, std::vector<std::uint8_t>& row) {
    std::fill(row.begin(), row.end(), static_cast<std::uint8_t>(y % 7 == 0 ? 0 : 255));
  });
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
  ui::TForm1& f = Form();
  const workspace::WorkspaceState& w = f.Work().State();
  const long baseline = ResidentKilobytes();
  double previousPicture = 0;  // kilobytes
  bool met = true;
  for (const LoadStep& step : kSteps) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    if (step.damaged) AnswerNextMessageBox();
    LoadThroughWindow(step.damaged ? damaged : folder.Page(step.side));
    const long peak = bench::StatusKilobytes("VmHWM:");
    if (!step.damaged && w.PicWidth != step.side) {
      std::fprintf(stderr, "the page of %d did not load\n", step.side);
      return 1;
    }
    MapAndScanWholeWidth();
    // The replaced picture is unmapped on a thread of its own, done within milliseconds.
    gfx::WaitForUnmappedPixels();
    const double picture = static_cast<double>(w.SrcBitmap.PixelCount()) * 4 / 1024;
    const double own = static_cast<double>(w.DisplayCopy.OwnBytes()) / 1024;
    const double held = static_cast<double>(ResidentKilobytes() - baseline);
    const double ratio = held / (picture + own);
    const double loading = previousPicture + static_cast<double>(step.side) * step.side * 4 / 1024;
    met = met && ratio <= target;
    std::printf(
        "%-17s %5d x %-5d resident +%4.0f MB for picture %4.0f MB + tiles %2.0f MB: "
        "%.3f x; peak +%4.0f MB for %4.0f MB held while loading: %.3f x\n",
        step.what, w.PicWidth, w.PicHeight, held / 1024, picture / 1024, own / 1024, ratio,
        static_cast<double>(peak - baseline) / 1024, loading / 1024,
        static_cast<double>(peak - baseline) / loading);
    previousPicture = picture;
  }
  std::printf("target (%.2f x after every load): %s\n", target, met ? "met" : "NOT met");
  return met ? 0 : 2;
}

// The memory after each load of MeasureMemoryAfterLoads, which must run as the first loads of a
// process: run in a child, its ratios (resident over picture plus tiles) become the counters
// after_1, after_2, ... and their largest, max_after.
void BM_MemoryAfterLoads(benchmark::State& state) {
  for (auto _ : state) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::FILE* child = popen(("'" + self + "' --memory-after-loads 2>/dev/null").c_str(), "r");
    if (child == nullptr) {
      state.SkipWithError("cannot start the child");
      return;
    }
    char line[512];
    int step = 0;
    double largest = 0;
    while (std::fgets(line, sizeof line, child) != nullptr) {
      const char* ratio = std::strstr(line, " MB: ");
      if (ratio == nullptr) continue;
      const double value = std::atof(ratio + 5);
      state.counters["after_" + std::to_string(++step)] = value;
      largest = std::max(largest, value);
    }
    const int status = pclose(child);
    if (step == 0 || status == -1) state.SkipWithError("the child measured nothing");
    state.counters["max_after"] = largest;
  }
}
BENCHMARK(BM_MemoryAfterLoads)->Iterations(1)->Unit(benchmark::kMillisecond);

// Page 1 of a file of several.
class FirstPage final : public loader::PageChooser {
 public:
  std::optional<int> ChoosePage(const std::vector<loader::PageInfo>&,
                                const std::function<gfx::Bitmap(int, gfx::Size)>&) override {
    return 0;
  }
};

// Decodes `path` once into memory this process has not used before, and prints the wall-clock
// and processor time taken.
int DecodeOnce(const std::string& path) {
  const std::clock_t cpuStart = std::clock();
  const auto start = std::chrono::steady_clock::now();
  FirstPage chooser;
  const gfx::Bitmap picture = std::move(*loader::LoadPicture(path, chooser));
  const auto end = std::chrono::steady_clock::now();
  const std::clock_t cpuEnd = std::clock();
  std::printf("%.0f ms, processor %.0f ms, to decode %d x %d\n",
              std::chrono::duration<double, std::milli>(end - start).count(),
              1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC, picture.Width(),
              picture.Height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window remembers every picture it loads: empty settings of the run's own keep the
  // benchmark's pages out of the user's Open Recent, and the user's settings out of the figures.
  const testsupport::TemporaryFolder settings;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.Path().string()));
  QApplication app(argc, argv);
  int result = 0;
  if (argc == 4 && std::strcmp(argv[1], "--write-page") == 0) {
    WritePage(argv[3], std::atoi(argv[2]));
  } else if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) {
    result = DecodeOnce(argv[2]);
  } else if (argc == 2 && std::strcmp(argv[1], "--memory-after-loads") == 0) {
    result = MeasureMemoryAfterLoads(1.1);
  } else if (argc >= 2 && std::strcmp(argv[1], "--peak-rss") == 0) {
    const bool largest = argc >= 3 && std::strcmp(argv[2], "--largest") == 0;
    result = MeasurePeakMemory(argc >= 3 && !largest ? argv[2] : "", largest, largest ? 1.2 : 1.15);
  } else {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  FormHolder().reset();
  return result;
}
