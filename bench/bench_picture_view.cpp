// Benchmarks of the picture view at the main window's starting view size (447 x 434), for a
// 1000 x 1000 and a 10000 x 10000 picture: restretching the whole view (a load), one border
// segment reported as changed followed by a repaint (a click on the map), and a repaint alone.
// The last two must cost about the same for both pictures: they depend on the view only.
//
// Zoomed, on the 10000 x 10000 picture: a repaint, a scroll step of one wheel notch, a zoom step
// and a border segment at fixed zooms (the zoom step as an argument: 0 is Actual Size, 2 is
// 4 x, -4 is 1/16); each must cost what the visible part costs, against the whole reduction
// (BM_SetPicture/10000) and today's repaint (BM_Repaint) of the same run.
//
// Show Matching Pixels on the 10000 x 10000 picture shown through a display copy with a line
// drawn across it, fitted (argument 99) and at fixed zooms, at the starting view size and at a
// large one (the second argument, the view's width, 4:3): a repaint with the tint on (what every
// exposure costs, under 16 ms) and off, a new colour test (a background pick) and the tint
// turned on.
//
// Run: bench_picture_view (it selects the offscreen platform itself unless QT_QPA_PLATFORM is
// set).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/copy_on_write_bitmap.h"
#include "gfx/geometry.h"
#include "scan/column_sample.h"
#include "ui/picture_view.h"

namespace {

constexpr int kViewWidth = 447;
constexpr int kViewHeight = 434;

// One picture at a time, so the 400 MB of the large one are never held twice.
const gfx::Bitmap& PictureOfSide(int side) {
  static std::unique_ptr<gfx::Bitmap> picture;
  if (!picture || picture->Width() != side) {
    picture.reset();
    picture = std::make_unique<gfx::Bitmap>(side, side, gfx::clWhite);
  }
  return *picture;
}

std::unique_ptr<ui::PictureView> ShownView() {
  auto view = std::make_unique<ui::PictureView>();
  view->resize(kViewWidth, kViewHeight);
  view->show();
  QApplication::processEvents();
  return view;
}

void BM_SetPicture(benchmark::State& state) {
  const gfx::Bitmap& picture = PictureOfSide(static_cast<int>(state.range(0)));
  auto view = ShownView();
  for (auto _ : state) {
    view->SetPicture(&picture);
    benchmark::DoNotOptimize(view->ViewImage().constBits());
  }
  state.counters["picture_MB"] = static_cast<double>(picture.PixelCount()) * 4 / 1e6;
}
BENCHMARK(BM_SetPicture)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BorderSegmentAndRepaint(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const gfx::Bitmap& picture = PictureOfSide(side);
  auto view = ShownView();
  view->SetPicture(&picture);
  // A 3-pixel border line segment is reported as strips of about 64 x 10 picture pixels; move
  // it around the picture so that no iteration finds the previous one's pixels in the cache.
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 997) % (side - 64);
    const int y = (i * 613) % (side - 10);
    ++i;
    const std::vector<gfx::Rect> changed{gfx::Rect{x, y, x + 64, y + 10}};
    view->PictureChanged(changed);
    view->repaint();
  }
}
BENCHMARK(BM_BorderSegmentAndRepaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A repaint of the whole view alone, with nothing changed: what a window exposure costs.
void BM_Repaint(benchmark::State& state) {
  const gfx::Bitmap& picture = PictureOfSide(static_cast<int>(state.range(0)));
  auto view = ShownView();
  view->SetPicture(&picture);
  for (auto _ : state) view->repaint();
}
BENCHMARK(BM_Repaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A view of the large picture at zoom step `step`, scrolled to the picture's middle.
std::unique_ptr<ui::PictureView> ZoomedView(int step) {
  const gfx::Bitmap& picture = PictureOfSide(10000);
  auto view = ShownView();
  view->SetPicture(&picture);
  view->ActualSize();
  for (int i = 0; i < step; ++i) view->ZoomIn();
  for (int i = 0; i > step; --i) view->ZoomOut();
  const gfx::Point most{view->Placement().content.Width(), view->Placement().content.Height()};
  view->ScrollTo({most.x / 2, most.y / 2});
  return view;
}

void BM_ZoomedRepaint(benchmark::State& state) {
  auto view = ZoomedView(static_cast<int>(state.range(0)));
  for (auto _ : state) view->repaint();
}
BENCHMARK(BM_ZoomedRepaint)->Arg(0)->Arg(2)->Arg(-4)->Arg(-6)->Unit(benchmark::kMicrosecond);

// One wheel notch down or up (60 view pixels) and the repaint that shows it.
void BM_ZoomedScrollStep(benchmark::State& state) {
  auto view = ZoomedView(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    const gfx::Point at = view->ScrollPosition();
    view->ScrollTo({at.x, at.y + (i++ % 2 == 0 ? 60 : -60)});
    view->repaint();
  }
}
BENCHMARK(BM_ZoomedScrollStep)->Arg(0)->Arg(2)->Arg(-4)->Unit(benchmark::kMicrosecond);

// Zoom In and Zoom Out in turn about the middle, each followed by its repaint.
void BM_ZoomStep(benchmark::State& state) {
  auto view = ZoomedView(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    if (i++ % 2 == 0) {
      view->ZoomIn();
    } else {
      view->ZoomOut();
    }
    view->repaint();
  }
}
BENCHMARK(BM_ZoomStep)->Arg(0)->Arg(2)->Arg(-4)->Unit(benchmark::kMillisecond);

// The `i`th of a run of border segments near the middle of the large picture reported to `view`
// as changed, each a little beside the last.
void ReportSegmentNearTheMiddle(ui::PictureView& view, int i) {
  const int x = 5000 + (i * 7) % 40;
  const int y = 5000 + (i * 3) % 40;
  const std::vector<gfx::Rect> changed{gfx::Rect{x, y, x + 64, y + 10}};
  view.PictureChanged(changed);
}

// A border segment near the middle of the zoomed view reported as changed, and the repaint.
void BM_ZoomedBorderSegmentAndRepaint(benchmark::State& state) {
  auto view = ZoomedView(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    ReportSegmentNearTheMiddle(*view, i++);
    view->repaint();
  }
}
BENCHMARK(BM_ZoomedBorderSegmentAndRepaint)->Arg(0)->Arg(2)->Arg(-4)->Unit(benchmark::kMicrosecond);

// A border segment as the window shows it, stretched (argument 99) and zoomed: the view repaints
// only the region it asked to update, the changed pixels, so a zoomed view's scroll bars are not
// painted again. The two border-segment benchmarks above repaint the whole widget instead.
constexpr int kStretched = 99;
void BM_BorderSegmentAsShown(benchmark::State& state) {
  const int step = static_cast<int>(state.range(0));
  std::unique_ptr<ui::PictureView> view;
  if (step == kStretched) {
    view = ShownView();
    view->SetPicture(&PictureOfSide(10000));
  } else {
    view = ZoomedView(step);
  }
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    ReportSegmentNearTheMiddle(*view, i++);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_BorderSegmentAsShown)
    ->Arg(kStretched)
    ->Arg(0)
    ->Arg(2)
    ->Arg(-4)
    ->Unit(benchmark::kMicrosecond);

// The large picture's display copy with a line across its middle, as after a border click.
const gfx::CopyOnWriteBitmap& DisplayCopyOfTheLargePicture() {
  static std::unique_ptr<gfx::CopyOnWriteBitmap> copy;
  if (!copy) {
    copy = std::make_unique<gfx::CopyOnWriteBitmap>(PictureOfSide(10000));
    for (int x = 0; x < 10000; ++x) copy->SetPixel(x, 5000 + x / 100, gfx::clGreen);
  }
  return *copy;
}

// The argument for a fitted view.
constexpr int kFitted = 99;

// Black ink against white paper at the factor 5.
constexpr scan::LineMatch kBlackInk{0, 0, 0, 97537};

// A view of `width` x `width` * 3 / 4 showing the display copy with the tint on, fitted or at
// zoom step `step`, scrolled to the middle.
std::unique_ptr<ui::PictureView> TintedView(int step, int width) {
  auto view = std::make_unique<ui::PictureView>();
  view->resize(width, width * 3 / 4);
  view->show();
  QApplication::processEvents();
  view->SetPicture(&DisplayCopyOfTheLargePicture());
  view->SetColourTest(kBlackInk);
  view->ShowMatchingPixels(true);
  if (step == kFitted) {
    view->FitToWindow();
  } else {
    view->ActualSize();
    for (int i = 0; i < step; ++i) view->ZoomIn();
    for (int i = 0; i > step; --i) view->ZoomOut();
    const gfx::Rect c = view->Placement().content;
    view->ScrollTo({c.Width() / 2, c.Height() / 2});
  }
  QApplication::processEvents();
  return view;
}

// The third argument 0 turns the tint off again: the same repaint without it, to compare.
void BM_RepaintWithMatchingPixels(benchmark::State& state) {
  auto view = TintedView(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  view->ShowMatchingPixels(state.range(2) != 0);
  for (auto _ : state) view->repaint();
}
BENCHMARK(BM_RepaintWithMatchingPixels)
    ->ArgsProduct({{kFitted}, {kViewWidth, 1600}, {1, 0}})
    ->ArgsProduct({{0, 2, -3}, {1600}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// A background pick: another threshold for the same ink, the whole view recomposed, repainted.
void BM_MatchingPixelsNewTest(benchmark::State& state) {
  auto view = TintedView(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int i = 0;
  for (auto _ : state) {
    scan::LineMatch test = kBlackInk;
    test.limit -= i++ % 2;
    view->SetColourTest(test);
    view->repaint();
  }
}
BENCHMARK(BM_MatchingPixelsNewTest)
    ->Args({kFitted, 1600})
    ->Args({0, 1600})
    ->Unit(benchmark::kMicrosecond);

// View > Show Matching Pixels turned on (the picture's colours at the view reduced anew) and
// the repaint; turning it off between the rounds is not timed.
void BM_MatchingPixelsTurnedOn(benchmark::State& state) {
  auto view = TintedView(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    view->ShowMatchingPixels(false);
    state.ResumeTiming();
    view->ShowMatchingPixels(true);
    view->repaint();
  }
}
BENCHMARK(BM_MatchingPixelsTurnedOn)
    ->Args({kFitted, kViewWidth})
    ->Args({kFitted, 1600})
    ->Args({0, 1600})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
