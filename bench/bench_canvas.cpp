// Canvas speed: an unscaled copy of a 100-megapixel picture against a bare memcpy of its bytes,
// the shrinking stretch the picture view makes of such a picture, and a wide line whose cost
// must not depend on the size of the bitmap it is drawn on.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/stretch.h"

namespace {

constexpr int kPictureSide = 10000;

// A page-like picture: white paper with a dark grid, so the AND reduction has work to do.
const gfx::Bitmap& Picture() {
  static const gfx::Bitmap picture = [] {
    gfx::Bitmap b(kPictureSide, kPictureSide, gfx::clWhite);
    for (int y = 0; y < kPictureSide; ++y) {
      gfx::Colour* row = b.Row(y);
      for (int x = 0; x < kPictureSide; x += 97) row[x] = 0x202020u;
      if (y % 89 == 0) std::memset(row, 0x30, sizeof(gfx::Colour) * kPictureSide);
    }
    return b;
  }();
  return picture;
}

void BM_Draw(benchmark::State& state) {
  const gfx::Bitmap& source = Picture();
  gfx::Bitmap target(kPictureSide, kPictureSide, gfx::clBlack);  // touched before timing
  gfx::Canvas canvas(target);
  for (auto _ : state) {
    canvas.Draw(0, 0, source);
    benchmark::DoNotOptimize(target.Data());
    benchmark::ClobberMemory();
    canvas.TakeChanges();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.PixelCount() * 4));
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
  const gfx::Bitmap& source = Picture();
  gfx::Bitmap target(kPictureSide, kPictureSide, gfx::clBlack);  // touched before timing
  for (auto _ : state) {
    std::memcpy(target.Data(), source.Data(), source.PixelCount() * sizeof(gfx::Colour));
    benchmark::DoNotOptimize(target.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.PixelCount() * 4));
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_StretchCopyShrink(benchmark::State& state) {
  const gfx::Bitmap& source = Picture();
  gfx::Bitmap view(447, 434, gfx::clWhite);
  const gfx::Rect all = view.Bounds();
  for (auto _ : state) {
    gfx::StretchCopy(view, all, source, source.Bounds(), all);
    benchmark::DoNotOptimize(view.Data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.PixelCount() * 4));
}
BENCHMARK(BM_StretchCopyShrink)->Unit(benchmark::kMillisecond);

// A width 3 line across 1000 columns; the argument is the side of the bitmap.
void BM_WideLineTo(benchmark::State& state) {
  const auto side = static_cast<int>(state.range(0));
  gfx::Bitmap target(side, side, gfx::clWhite);
  gfx::Canvas canvas(target);
  canvas.SetPenWidth(3);
  for (auto _ : state) {
    canvas.MoveTo(0, 100);
    canvas.LineTo(1000, 400);
    benchmark::ClobberMemory();
    benchmark::DoNotOptimize(canvas.TakeChanges());
  }
}
BENCHMARK(BM_WideLineTo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
