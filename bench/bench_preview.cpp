// Benchmarks of the open dialog's previews of large pictures from the page cache.
//
// PreviewThumbnail is the preview of a 10000 x 10000 24-bit BMP file against reading that file
// in pieces; Preview/<format> is the dialog's own call (loader::LoadPicturePreview) on that BMP
// file and on 10000 x 10000 PNG, JPEG and LZW TIFF files of a scanned page, each made on first
// use, with libspng alone reading the PNG file's rows and libjpeg alone decoding the JPEG file at
// 1/8 as those previews' floors.
//
//   bench_preview --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spng.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "bench/support.h"
#include "loader/bmp_decoder.h"
#include "loader/picture_preview.h"

namespace {

constexpr int kSide = 10000;

// The open dialog's preview of the 24-bit file: every row read once and AND-reduced to fit
// 156 x 156, against its floor, the same file read front to back in 1 MB pieces into one reused
// buffer.
void BM_PreviewThumbnail(benchmark::State& state) {
  for (auto _ : state) {
    const gfx::Bitmap thumbnail = loader::LoadBmpThumbnail(bench::LargeBmp24Page(), {156, 156});
    benchmark::DoNotOptimize(thumbnail.Data());
  }
}

void BM_PreviewFloorReadInPieces(benchmark::State& state) {
  const std::string& path = bench::LargeBmp24Page();
  std::vector<std::uint8_t> piece(std::size_t{1} << 20);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open failed");
    off_t at = 0;
    for (;;) {
      const ssize_t r = pread(fd, piece.data(), piece.size(), at);
      if (r <= 0) break;
      at += r;
    }
    close(fd);
    benchmark::DoNotOptimize(piece.data());
  }
}

// A scanned page's row y as RGB: paper with a little grain, a grey grid every 500 pixels, a
// dark curve and rows of small marks, as the previews meet them.
void ScannedRow(int y, std::vector<std::uint8_t>& row) {
  std::uint32_t noise = static_cast<std::uint32_t>(y) * 2654435761u + 1;
  const int curve = static_cast<int>(5000 + 4000 * std::sin(y / 900.0));
  for (int x = 0; x < kSide; ++x) {
    noise = noise * 1664525u + 1013904223u;
    const int grain = static_cast<int>(noise >> 29);  // 0 to 7
    int v = 240 + grain;
    if (x % 500 < 2 || y % 500 < 2) v = 150;
    if (y % 40 < 8 && x % 300 < 12) v = (x * 7 + y) % 200;
    if (x >= curve && x < curve + 4) v = 20;
    std::uint8_t* p = &row[3 * static_cast<std::size_t>(x)];
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(std::max(0, v - 3));
    p[2] = static_cast<std::uint8_t>(std::max(0, v - 10));
  }
}

void WritePreviewPng(const std::string& path) { bench::WritePngPage(path, kSide, 3, ScannedRow); }

void WritePreviewJpeg(const std::string& path) { bench::WriteJpegPage(path, kSide, ScannedRow); }

// The preview benchmarks' files, made on their first use only.
struct PreviewFiles {
  static const PreviewFiles& Get() {
    static const PreviewFiles files;
    return files;
  }
  bench::FileFolder folder;
  std::string png = folder.Write("page.png", WritePreviewPng);
  std::string jpeg = folder.Write("page.jpg", WritePreviewJpeg);
  // LZW strips of one row (libtiff's default of about 8 KiB) and of 64 rows.
  std::string tiffRowStrips = folder.Write("page-row-strips.tif", [](const std::string& path) {
    bench::WriteTiffPage(path, kSide, 0, ScannedRow);
  });
  std::string tiff64RowStrips = folder.Write("page-64-row-strips.tif", [](const std::string& path) {
    bench::WriteTiffPage(path, kSide, 64, ScannedRow);
  });
};

// The open dialog's own call, with its 156 x 156 box; the BMP case is the 24-bit file above.
void BM_Preview(benchmark::State& state, const std::string PreviewFiles::*which) {
  const std::string& path = which == nullptr ? bench::LargeBmp24Page() : PreviewFiles::Get().*which;
  // The dialog gives up on a preview after half a second; here every one is timed to its end.
  loader::PreviewLimits unbounded;
  unbounded.pictureBound = std::chrono::minutes(1);
  for (auto _ : state) {
    const gfx::Bitmap preview = loader::LoadPicturePreview(path, {156, 156}, {}, unbounded);
    if (preview.Empty()) {
      state.SkipWithError("no preview");
      break;
    }
    benchmark::DoNotOptimize(preview.Data());
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}

// The floor of a PNG preview: libspng alone decoding every row of the file into one reused row,
// with no conversion and no reduction. A PNG is one deflate stream, so no row can be skipped.
void BM_PreviewFloorPngRows(benchmark::State& state) {
  const std::string& path = PreviewFiles::Get().png;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_file(ctx, file);
    std::size_t bytes = 0;
    spng_decode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE);
    spng_decoded_image_size(ctx, SPNG_FMT_PNG, &bytes);
    std::vector<std::uint8_t> row(bytes / kSide);
    int code = 0;
    do {
      code = spng_decode_row(ctx, row.data(), row.size());
    } while (code == 0);
    spng_ctx_free(ctx);
    std::fclose(file);
    if (code != SPNG_EOI) {
      state.SkipWithError("libspng failed");
      break;
    }
    benchmark::DoNotOptimize(row.data());
  }
}

// The floor of a JPEG preview: libjpeg alone decoding the file at 1/8 scale into one reused row.
// Every coefficient must still be entropy-decoded; only the inverse DCT shrinks.
void BM_PreviewFloorJpegEighth(benchmark::State& state) {
  const std::string& path = PreviewFiles::Get().jpeg;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_RGBX;
    jpeg_start_decompress(&info);
    std::vector<std::uint8_t> row(std::size_t{info.output_width} * 4);
    JSAMPROW rows[] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(row.data());
  }
}

BENCHMARK(BM_PreviewThumbnail)->Apply(bench::Timed);
BENCHMARK(BM_PreviewFloorReadInPieces)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_Preview, bmp_24bit, nullptr)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_Preview, png_rgb8, &PreviewFiles::png)->Apply(bench::Timed);
BENCHMARK(BM_PreviewFloorPngRows)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_Preview, jpeg_q90_420, &PreviewFiles::jpeg)->Apply(bench::Timed);
BENCHMARK(BM_PreviewFloorJpegEighth)->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_Preview, tiff_lzw_row_strips, &PreviewFiles::tiffRowStrips)
    ->Apply(bench::Timed);
BENCHMARK_CAPTURE(BM_Preview, tiff_lzw_64_row_strips, &PreviewFiles::tiff64RowStrips)
    ->Apply(bench::Timed);

}  // namespace
