// What the undo history holds on a 10000 x 10000 page, and what an undo of each kind of step
// costs there.
//
// A session maps and scans the page as a user's pass does: both colour picks, New Map, eleven
// points on each border across the whole width, Scan, Erase, an axis pick, a Logarithmic box and
// a value. It runs at the track bar's start position (a square of 250 pixels) and at 200 (the
// square as high as the page, which Erase paints over wholly and the history cannot keep).
//
// An undo is timed alone: each iteration undoes the step (timed) and redoes it (not timed), so
// that every undo starts from the same state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "bench/quiet_window_port.h"
#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "workspace/workspace.h"

namespace {

using workspace::AxisRow;
using workspace::MouseButton;
using workspace::ShiftState;

constexpr int kSide = 10000;
constexpr gfx::Point kPointer{4900, 3400};  // the square's corner, near the curve

struct Session {
  bench::QuietWindowPort port;
  std::unique_ptr<workspace::Workspace> ws = std::make_unique<workspace::Workspace>(port);

  // The page as a load leaves it: white, with a falling black curve 3 pixels thick; the pointer
  // square placed at kPointer with the track bar at `trackBar`.
  explicit Session(int trackBar) {
    workspace::WorkspaceState s;
    s.SrcBitmap = gfx::Bitmap(kSide, kSide, gfx::clWhite);
    for (int x = 0; x < kSide; ++x)
      for (int t = 0; t < 3; ++t) s.SrcBitmap.SetPixel(x, x * 7 / 10 + t, gfx::clBlack);
    s.PicWidth = s.PicHeight = kSide;
    s.ViewWidth = s.ViewHeight = kSide;
    s.StepX = kSide / workspace::kSampleGridColumns;
    s.SampleCount = kSide / s.StepX;
    s.TopBorder.assign(kSide, 0);
    s.BottomBorder.assign(kSide, 0);
    s.PictureLoaded = true;
    ws->SetStateForTests(std::move(s));
    port.trackBar1 = trackBar;
    ws->Image1PixelMouseUp(MouseButton::Right, {}, kPointer);
  }

  void BorderPoint(bool bottom, int x) {
    const int y = x * 7 / 10 + (bottom ? 300 : -300);
    ws->Image1PixelMouseDown(MouseButton::Left, ShiftState{bottom, false, false}, {x, y});
  }
  // At the start position frame pixel (64, 60) shows the curve, (0, 127) the paper.
  void PickColours() {
    ws->Image2MouseUp(MouseButton::Left, {}, 64, 60);
    ws->Image2MouseUp(MouseButton::Right, {}, 0, 127);
  }
  void MapAndScan() {
    PickColours();
    ws->Grid1Click();
    for (int k = 0; k <= 10; ++k) {
      BorderPoint(false, k * 999);
      BorderPoint(true, k * 999);
    }
    ws->Scan1Click();
  }
  void Calibrate() {
    ws->AxesPickClick(AxisRow::X1);
    ws->Image2MouseUp(MouseButton::Left, {}, 10, 10);
    ws->AxesLogClick(workspace::Axis::Y, true);
    ws->AxesValueChange(AxisRow::X1, "1");
    ws->AxesValueChange(AxisRow::X1, "10");
    ws->AxesValueEditEnd();
  }
};

void BM_HistoryHeld(benchmark::State& state) {
  const int trackBar = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Session s(trackBar);
    state.ResumeTiming();
    s.MapAndScan();
    const std::size_t beforeErase = s.ws->UndoHistory().Bytes();
    s.ws->Erase1Click();
    s.Calibrate();
    const workspace::History& h = s.ws->UndoHistory();
    state.counters["steps"] = static_cast<double>(h.UndoCount());
    state.counters["held_MB"] = static_cast<double>(h.Bytes()) / 1e6;
    state.counters["before_erase_MB"] = static_cast<double>(beforeErase) / 1e6;
    state.counters["square"] = s.ws->FrameSize();
    state.PauseTiming();
    s.ws.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryHeld)
    ->ArgName("trackbar")
    ->Arg(5)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The steps undone (kind 0 to 12 in this order), each after a mapped and scanned session at the
// track bar's start position (the Erase of a large square at 80: 4000 x 4000 pixels, 64 MB).
enum Kind {
  kTopPoint,
  kBottomPoint,
  kNewMap,
  kErase,
  kEraseLarge,
  kLinePick,
  kBackgroundPick,
  kScan,
  kAxisPick,
  kLogBox,
  kAxisValue,
  kKeepCurve,
  kTraceCurve,
};

void BM_Undo(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  Session s(kind == kEraseLarge ? 80 : 5);
  if (kind == kScan) {
    s.PickColours();
    s.ws->Grid1Click();
    s.BorderPoint(false, 100);
    s.BorderPoint(true, 100);
  } else {
    s.MapAndScan();
  }
  const std::function<void()> steps[] = {
      [&] { s.BorderPoint(false, kSide - 1); },
      [&] { s.BorderPoint(true, kSide - 1); },
      [&] { s.ws->Grid1Click(); },
      [&] { s.ws->Erase1Click(); },
      [&] { s.ws->Erase1Click(); },
      [&] { s.ws->Image2MouseUp(MouseButton::Left, {}, 30, 30); },
      [&] { s.ws->Image2MouseUp(MouseButton::Right, {}, 64, 60); },
      [&] { s.ws->Scan1Click(); },
      [&] {
        s.ws->AxesPickClick(AxisRow::Y1);
        s.ws->Image2MouseUp(MouseButton::Left, {}, 20, 20);
      },
      [&] { s.ws->AxesLogClick(workspace::Axis::X, true); },
      [&] {
        s.ws->AxesValueChange(AxisRow::Y2, "1000");
        s.ws->AxesValueEditEnd();
      },
      [&] { s.ws->KeepCurve1Click(); },
      [&] {
        s.ws->TraceCurve1Click();
        s.ws->TraceCurveAt(gfx::Point{5000, 3501}, 5);
      },
  };
  const std::size_t before = s.ws->UndoHistory().UndoCount();
  steps[kind]();
  const std::size_t count = s.ws->UndoHistory().UndoCount();
  // The large square makes room for itself by dropping the oldest steps.
  if (kind != kEraseLarge && count != before + 1)
    state.SkipWithError("the command made no step of its own");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s.ws->Undo1Click();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    s.ws->Redo1Click();
  }
  if (s.ws->UndoHistory().UndoCount() != count) state.SkipWithError("the step was not redone");
  state.counters["held_MB"] = static_cast<double>(s.ws->UndoHistory().Bytes()) / 1e6;
  s.ws.reset();
}
BENCHMARK(BM_Undo)
    ->ArgName("kind")
    ->DenseRange(kTopPoint, kTraceCurve)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
