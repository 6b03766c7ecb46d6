// Benchmarks of the scan and of border points on large pictures.
//
// The scan of a 10000 x 10000 picture with a band of the whole height is measured against bare
// loops that read the same pixels (the cost of the memory traffic alone), column by column and
// row by row, once on a page where few pixels are line pixels and once where every pixel is, and
// each with the page in the process's own memory (as a decoded picture is) and in shared memory
// (as a PDF page rendered by the helper is, which gets no huge pages). A border point is
// measured on a 10000 x 10000 and on a 1000 x 1000 picture over the same span of columns; its
// cost must not grow with the picture. A trace of a curve across the 10000 x 10000 picture is
// measured alone and as the whole Trace Curve command.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/quiet_window_port.h"
#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "pdf/client/shared_pixels.h"
#include "scan/column_sample.h"
#include "scan/curve_trace.h"
#include "workspace/workspace.h"

namespace {

constexpr int kLarge = 10000;
constexpr gfx::Colour kInk = gfx::clBlack;

// A kLarge x kLarge page in the memory `shared` asks for: the process's own (huge pages where the
// system gives them) or a memfd mapping like the one a PDF page is rendered into.
gfx::Bitmap Page(bool shared, gfx::Colour fill) {
  if (!shared) return gfx::Bitmap(kLarge, kLarge, fill);
  pdfrender::SharedPixels memory(kLarge, kLarge);
  gfx::Bitmap page = memory.TakeBitmap();
  std::fill_n(page.Data(), page.PixelCount(), fill);
  return page;
}

// A workspace holding a kLarge x kLarge page as a load would leave it, calibrated for black ink
// on white paper, with a band over the whole height of every column. Only SrcBitmap is filled;
// the scan does not read the display copy.
struct ScanSetup {
  bench::QuietWindowPort port;
  std::unique_ptr<workspace::Workspace> ws = std::make_unique<workspace::Workspace>(port);

  explicit ScanSetup(const benchmark::State& state)
      : ScanSetup(state.range(0) != 0, state.range(1) != 0) {}
  ScanSetup(bool everyPixelIsInk, bool shared) {
    workspace::WorkspaceState s;
    s.SrcBitmap = Page(shared, everyPixelIsInk ? kInk : gfx::clWhite);
    if (!everyPixelIsInk)  // a falling curve 3 pixels thick
      for (int x = 0; x < kLarge; ++x)
        for (int t = 0; t < 3; ++t) s.SrcBitmap.SetPixel(x, (x * 7 / 10 + t) % kLarge, kInk);
    s.PicWidth = s.PicHeight = kLarge;
    s.StepX = kLarge / 500;
    s.SampleCount = kLarge / s.StepX;
    s.TopBorder.assign(kLarge, 0);
    s.BottomBorder.assign(kLarge, kLarge);
    s.LineR = s.LineG = s.LineB = 0;
    s.Threshold = 97537;
    s.NoColors = s.NeedBackground = false;
    ws->SetStateForTests(std::move(s));
  }
};

void ScanArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"every_pixel_ink", "shared_memory"})
      ->ArgsProduct({{0, 1}, {0, 1}})
      ->Unit(benchmark::kMillisecond);
}

void BM_ScanAllColumns(benchmark::State& state) {
  ScanSetup setup(state);
  for (auto _ : state) {
    setup.ws->ScanAllColumns();
    benchmark::DoNotOptimize(setup.ws->State().Values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{setup.ws->State().SampleCount - 1} *
                          kLarge);
}
BENCHMARK(BM_ScanAllColumns)->Apply(ScanArgs);

// The limit: the same pixels column by column, each read once and summed.
void BM_BareColumnReads(benchmark::State& state) {
  ScanSetup setup(state);
  const workspace::WorkspaceState& w = setup.ws->State();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 1; i < w.SampleCount; ++i) {
      const int x = i * w.StepX;
      const gfx::Colour* column = w.SrcBitmap.Data() + x;
      for (int y = w.TopBorder[static_cast<std::size_t>(x)];
           y < w.BottomBorder[static_cast<std::size_t>(x)]; ++y)
        sum += column[static_cast<std::size_t>(y) * kLarge];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{w.SampleCount - 1} * kLarge);
}
BENCHMARK(BM_BareColumnReads)->Apply(ScanArgs);

// The sum of the pixels xs[0], xs[1], ... of a row, in a loop the compiler turns into vector
// gathers where the processor has them, as it does the scan's colour test.
#if defined(__x86_64__)
[[gnu::target_clones("avx2", "default")]]
#endif
std::uint32_t
SumOfPixels(const gfx::Colour* __restrict row, const int* __restrict xs, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < n; ++k) sum += row[xs[k]];
  return sum;
}

// The same pixels row by row, left to right in each row, each read once and summed (every band
// of the setup covers the whole height).
void BM_BareRowReads(benchmark::State& state) {
  ScanSetup setup(state);
  const workspace::WorkspaceState& w = setup.ws->State();
  std::vector<int> xs;
  for (int i = 1; i < w.SampleCount; ++i) xs.push_back(i * w.StepX);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int y = 0; y < kLarge; ++y) sum += SumOfPixels(w.SrcBitmap.Row(y), xs.data(), xs.size());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{w.SampleCount - 1} * kLarge);
}
BENCHMARK(BM_BareRowReads)->Apply(ScanArgs);

// One top border point 500 columns to the right of the last one, rising by 300 rows, on a
// picture of side state.range(0) shown 1:1 after New Map.
void BM_BorderPoint(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  bench::QuietWindowPort port;
  auto ws = std::make_unique<workspace::Workspace>(port);
  workspace::WorkspaceState s;
  s.SrcBitmap = gfx::Bitmap(side, side, gfx::clWhite);
  s.PicWidth = s.PicHeight = s.ViewWidth = s.ViewHeight = side;
  s.TopBorder.assign(static_cast<std::size_t>(side), 0);
  s.BottomBorder.assign(static_cast<std::size_t>(side), 0);
  s.MapMode = true;
  s.DisplayTools.penWidth = 3;
  s.DisplayTools.penColour = gfx::clGreen;
  ws->SetStateForTests(std::move(s));
  // Before each point the top border's last point and the pen are put back at (200, 600), and
  // the record of the lines drawn is emptied: otherwise it would grow by a line per iteration,
  // which a user's few dozen points never make it, and each undo step would copy all of it.
  const auto fromLastPoint = [](workspace::WorkspaceState& w) {
    w.TopLastX = 200;
    w.TopLastY = 600;
    w.DisplayTools.penPos = {200, 600};
    w.DisplayStrokes.clear();
  };
  for (auto _ : state) {
    ws->EditStateForTests(fromLastPoint);
    ws->Image1MouseDown(workspace::MouseButton::Left, workspace::ShiftState{}, 700, 300);
  }
  benchmark::DoNotOptimize(ws->State().TopBorder.data());
}
BENCHMARK(BM_BorderPoint)->ArgName("side")->Arg(1000)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

// Trace Curve across the whole width of the kLarge x kLarge page of BM_ScanAllColumns (the
// falling curve 3 pixels thick), from a click in its middle: the trace itself, then the whole
// command (the band's borders filled, the display copy redrawn, both borders drawn). The figure
// to meet is 100 ms for the command.
void BM_TraceCurve(benchmark::State& state) {
  ScanSetup setup(false, false);
  const workspace::WorkspaceState& w = setup.ws->State();
  const scan::LineMatch line{w.LineR, w.LineG, w.LineB, w.Threshold};
  const gfx::Point click{kLarge / 2, kLarge / 2 * 7 / 10 + 1};
  for (auto _ : state) {
    const scan::CurveTrace trace = scan::TraceCurve(w.SrcBitmap, line, click);
    if (trace.runs.size() != static_cast<std::size_t>(kLarge)) state.SkipWithError("short trace");
    benchmark::DoNotOptimize(trace.runs.data());
  }
  state.SetItemsProcessed(state.iterations() * kLarge);
}
BENCHMARK(BM_TraceCurve)->Unit(benchmark::kMillisecond);

void BM_TraceCurveCommand(benchmark::State& state) {
  ScanSetup setup(false, false);
  setup.ws->EditStateForTests([](workspace::WorkspaceState& s) {
    s.PictureLoaded = true;
    s.PicWidth = s.PicHeight = kLarge;
  });
  const gfx::Point click{kLarge / 2, kLarge / 2 * 7 / 10 + 4};
  for (auto _ : state) {
    setup.ws->TraceCurve1Click();
    setup.ws->TraceCurveAt(click, 8);
    if (setup.ws->State().TopLastX != kLarge - 1) state.SkipWithError("short trace");
  }
  state.SetItemsProcessed(state.iterations() * kLarge);
}
BENCHMARK(BM_TraceCurveCommand)->Unit(benchmark::kMillisecond);

}  // namespace
