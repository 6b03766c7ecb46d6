// Costs of placing the pointer and of Erase on large pictures.
//
// Placing the pointer stretches one square into the 128 x 128 frame, so at equal FrameSize its
// cost must not depend on the picture's size: a 10000 x 10000 picture is compared with a
// 1000 x 1000 one, the square 250 pixels wide on both. Erase redraws the whole picture onto the
// display copy, so it is compared with a plain memcpy of the picture's pixels.
//
// Each picture is built in memory, written once as a BMP file to a temporary folder and loaded
// through Load Picture, so the workspace holds it exactly as after a real load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>

#include "bench/quiet_window_port.h"
#include "gfx/bitmap.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"
#include "workspace/workspace.h"

namespace {

struct LoadedPicture {
  bench::QuietWindowPort port;
  workspace::Workspace ws{port};
};

// A workspace holding a side x side picture of varied pixels, loaded from a BMP file.
std::unique_ptr<LoadedPicture> LoadPicture(int side) {
  gfx::Bitmap picture = gfx::Bitmap::Uninitialised(side, side);
  std::minstd_rand random(side);
  for (std::size_t i = 0; i < picture.PixelCount(); ++i) picture.Data()[i] = random() & 0xFFFFFF;

  const testsupport::TemporaryFolder folder;
  const std::string path = folder.File("picture.bmp");
  testsupport::WriteFileBytes(path, testsupport::EncodeBmp24(picture));

  auto loaded = std::make_unique<LoadedPicture>();
  loaded->port.openAnswer = path;
  loaded->port.image1Client = {1000, 1000};
  loaded->ws.N2Click();
  return loaded;
}

LoadedPicture& Picture(int side) {
  static std::unique_ptr<LoadedPicture> small;
  static std::unique_ptr<LoadedPicture> large;
  std::unique_ptr<LoadedPicture>& held = side == 1000 ? small : large;
  if (!held) held = LoadPicture(side);
  return *held;
}

// Right releases over the view (recorded as 1000 x 1000), the square always wholly on the
// picture. With moving = 1 every release lands somewhere new, so the square's pixels are read
// from main memory, as after a real click; with moving = 0 the same square is placed again and
// stays in the cache, which leaves the cost of the stretch itself.
void BM_PlacePointer(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const bool moving = state.range(1) != 0;
  LoadedPicture& p = Picture(side);
  p.port.trackBar1 = static_cast<int>(250LL * 200 / side);  // FrameSize 250
  if (p.ws.FrameSize() != 250) state.SkipWithError("FrameSize is not 250");
  int i = 0;
  for (auto _ : state) {
    const int X = moving ? (i * 97) % 750 : 400;
    const int Y = moving ? (i * 61) % 750 : 300;
    ++i;
    p.ws.Image1MouseUp(workspace::MouseButton::Right, workspace::ShiftState{}, X, Y);
    benchmark::DoNotOptimize(p.ws.State().FramePicture.Data());
  }
}
BENCHMARK(BM_PlacePointer)
    ->ArgNames({"side", "moving"})
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

void BM_Erase(benchmark::State& state) {
  LoadedPicture& p = Picture(10000);
  p.port.trackBar1 = 5;  // FrameSize 250
  p.ws.Image1MouseUp(workspace::MouseButton::Right, workspace::ShiftState{}, 400, 300);
  for (auto _ : state) {
    p.ws.Erase1Click();
    benchmark::DoNotOptimize(p.ws.State().DisplayCopy.PrivateTileCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(p.ws.State().SrcBitmap.PixelCount() * 4));
}
BENCHMARK(BM_Erase)->Unit(benchmark::kMillisecond);

// The floor for Erase: copying the picture's pixels into a bitmap of the same size.
void BM_MemcpyPicture(benchmark::State& state) {
  LoadedPicture& p = Picture(10000);
  const std::size_t bytes = p.ws.State().SrcBitmap.PixelCount() * sizeof(gfx::Colour);
  gfx::Bitmap copy(p.ws.State().SrcBitmap);
  for (auto _ : state) {
    std::memcpy(copy.Data(), p.ws.State().SrcBitmap.Data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMillisecond);

}  // namespace
