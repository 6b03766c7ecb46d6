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
// Run: bench_picture_view (it selects the offscreen platform itself unless QT_QPA_PLATFORM is
// set).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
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
