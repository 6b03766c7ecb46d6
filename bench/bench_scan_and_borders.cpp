// Benchmarks of the scan and of border points on large pictures.
//
// The scan of a 10000 x 10000 picture with a band of the whole height is measured against a bare
// loop that reads the same pixels in the same order (the cost of the memory traffic alone), once
// on a page where few pixels are line pixels and once where every pixel is. A border point is
// measured on a 10000 x 10000 and on a 1000 x 1000 picture over the same span of columns; its
// cost must not grow with the picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/quiet_window_port.h"
#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "workspace/workspace.h"

namespace {

constexpr int kLarge = 10000;
constexpr gfx::Colour kInk = gfx::clBlack;

// A workspace holding a kLarge x kLarge page as a load would leave it, calibrated for black ink
// on white paper, with a band over the whole height of every column. Only SrcBitmap is filled;
// the scan does not read the display copy.
struct ScanSetup {
  bench::QuietWindowPort port;
  std::unique_ptr<workspace::Workspace> ws = std::make_unique<workspace::Workspace>(port);

  explicit ScanSetup(bool everyPixelIsInk) {
    workspace::Workspace& w = *ws;
    w.SrcBitmap = gfx::Bitmap(kLarge, kLarge, everyPixelIsInk ? kInk : gfx::clWhite);
    if (!everyPixelIsInk)  // a falling curve 3 pixels thick
      for (int x = 0; x < kLarge; ++x)
        for (int t = 0; t < 3; ++t) w.SrcBitmap.SetPixel(x, (x * 7 / 10 + t) % kLarge, kInk);
    w.PicWidth = w.PicHeight = kLarge;
    w.StepX = kLarge / 500;
    w.SampleCount = kLarge / w.StepX;
    w.TopBorder.assign(kLarge, 0);
    w.BottomBorder.assign(kLarge, kLarge);
    w.LineR = w.LineG = w.LineB = 0;
    w.Threshold = 97537;
    w.NoColors = w.NeedBackground = false;
  }
};

void BM_ScanAllColumns(benchmark::State& state) {
  ScanSetup setup(state.range(0) != 0);
  for (auto _ : state) {
    setup.ws->ScanAllColumns();
    benchmark::DoNotOptimize(setup.ws->Values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{setup.ws->SampleCount - 1} * kLarge);
}
BENCHMARK(BM_ScanAllColumns)
    ->ArgName("every_pixel_ink")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The limit: the same pixels in the same order, column by column, each read once and summed.
void BM_BareColumnReads(benchmark::State& state) {
  ScanSetup setup(state.range(0) != 0);
  const workspace::Workspace& w = *setup.ws;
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
BENCHMARK(BM_BareColumnReads)
    ->ArgName("every_pixel_ink")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// One top border point 500 columns to the right of the last one, rising by 300 rows, on a
// picture of side state.range(0) shown 1:1 after New Map.
void BM_BorderPoint(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  bench::QuietWindowPort port;
  auto ws = std::make_unique<workspace::Workspace>(port);
  ws->SrcBitmap = gfx::Bitmap(side, side, gfx::clWhite);
  ws->DisplayCopy = gfx::CopyOnWriteBitmap(ws->SrcBitmap);
  ws->PicWidth = ws->PicHeight = ws->ViewWidth = ws->ViewHeight = side;
  ws->TopBorder.assign(static_cast<std::size_t>(side), 0);
  ws->BottomBorder.assign(static_cast<std::size_t>(side), 0);
  ws->MapMode = true;
  ws->DisplayCanvas().SetPenWidth(3);
  ws->DisplayCanvas().SetPenColour(gfx::clGreen);
  for (auto _ : state) {
    ws->TopLastX = 200;
    ws->TopLastY = 600;
    ws->DisplayCanvas().MoveTo(200, 600);
    ws->Image1MouseDown(workspace::MouseButton::Left, workspace::ShiftState{}, 700, 300);
  }
  benchmark::DoNotOptimize(ws->TopBorder.data());
}
BENCHMARK(BM_BorderPoint)->ArgName("side")->Arg(1000)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
