// Benchmarks of loading large BMP files from the page cache.
//
// Three 10000 x 10000 files are written once into a temporary folder (24-bit, 8-bit with a
// palette, and an RLE8 line drawing) and read once to bring them into the page cache. For the
// 24-bit file the decoder is set against Qt's own QImage loading and against the limit: a bare
// read of the whole file into memory followed by the fastest plain loop that turns three bytes
// into one colour value, its buffers given the same huge-page advice as the decoder's bitmaps
// (and once without, as a plain program would). PreviewThumbnail is the open dialog's preview of
// the 24-bit file against reading that file in pieces; Preview/<format> is the dialog's own call
// (loader::LoadPicturePreview) on 10000 x 10000 PNG, JPEG and LZW TIFF files of a scanned page,
// made on first use, with libspng alone reading the PNG file's rows and libjpeg alone decoding
// the JPEG file at 1/8 as those previews' floors.
// PeakMemoryOfOneLoad loads the 24-bit file once in a child process and
// reports that process's peak resident memory.
//
//   bench_decoder --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <spng.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <chrono>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "gfx/huge_pages.h"
#include "loader/bmp_decoder.h"
#include "loader/picture_preview.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kSide = 10000;

void WriteAll(std::ofstream& out, const std::vector<std::uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<gfx::Colour> GreyPalette() {
  std::vector<gfx::Colour> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(gfx::MakeColour(i, 255 - i, i / 2));
  return palette;
}

void Write24(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::size_t stride = (kSide * 3 + 3) / 4 * 4;
  WriteAll(out, testsupport::EncodeBmpHeaders({}, kSide, kSide,
                                              static_cast<std::uint32_t>(stride * kSide)));
  std::vector<std::uint8_t> row(stride, 0);
  for (int y = 0; y < kSide; ++y) {
    for (std::size_t i = 0; i < kSide * 3u; ++i) row[i] = static_cast<std::uint8_t>(i * 7 + y);
    WriteAll(out, row);
  }
}

void Write8(const std::string& path) {
  testsupport::BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.palette = GreyPalette();
  std::ofstream out(path, std::ios::binary);
  WriteAll(out, testsupport::EncodeBmpHeaders(layout, kSide, kSide, kSide * kSide));
  std::vector<std::uint8_t> row(kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x)
      row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x / 7 + y / 5);
    WriteAll(out, row);
  }
}

// A line drawing as a scanned diagram would give: white paper, a grid every 500 pixels, a
// curve, and a line of small mixed marks every 40 rows.
void WriteRle8(const std::string& path) {
  testsupport::BmpLayout layout;
  layout.bitsPerPixel = 8;
  layout.compression = testsupport::BmpCompression::kRle8;
  layout.palette = GreyPalette();
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> row(kSide);
  for (int y = 0; y < kSide; ++y) {
    std::fill(row.begin(), row.end(), 255);
    const bool gridRow = y % 500 < 2;
    for (int x = 0; x < kSide; ++x) {
      if (gridRow || x % 500 < 2) row[static_cast<std::size_t>(x)] = 128;
    }
    const int curve = static_cast<int>(5000 + 4000 * std::sin(y / 900.0));
    for (int x = curve; x < curve + 4; ++x) row[static_cast<std::size_t>(x)] = 0;
    if (y % 40 < 8) {
      for (int x = 100; x < kSide - 20; x += 300) {
        for (int k = 0; k < 12; ++k)
          row[static_cast<std::size_t>(x + k)] = static_cast<std::uint8_t>(k * 19 + y);
      }
    }
    testsupport::AppendRleRow(row, false, stream);
    stream.push_back(0);
    stream.push_back(y == kSide - 1 ? 1 : 0);
  }
  testsupport::WriteFileBytes(path, testsupport::EncodeBmpWithData(layout, kSide, kSide, stream));
}

// The benchmark files, made on first use and removed when the program ends.
class Files {
 public:
  static const Files& Get() {
    static const Files files;
    return files;
  }
  std::string bgr24, indexed8, rle8;

 private:
  Files() {
    bgr24 = folder_.File("bgr24.bmp");
    indexed8 = folder_.File("indexed8.bmp");
    rle8 = folder_.File("rle8.bmp");
    Write24(bgr24);
    Write8(indexed8);
    WriteRle8(rle8);
    for (const std::string* p : {&bgr24, &indexed8, &rle8}) bench::WarmPageCache(*p);
  }

  testsupport::TemporaryFolder folder_;
};

void BM_LoadBmpFile(benchmark::State& state, const std::string Files::*which) {
  const std::string& path = Files::Get().*which;
  for (auto _ : state) {
    const gfx::Bitmap picture = loader::LoadBmpFile(path);
    benchmark::DoNotOptimize(picture.Data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_QImageLoad(benchmark::State& state, const std::string Files::*which) {
  const QString path = QString::fromStdString(Files::Get().*which);
  QImageReader::setAllocationLimit(0);  // the default of 128 MB rejects these pictures
  for (auto _ : state) {
    const QImage image(path);
    if (image.isNull()) {
      state.SkipWithError("QImage did not load the file");
      break;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}

// How the limit's buffers get their memory: as any program would, or with the same huge-page
// advice the decoder gives its bitmaps (page faults dominate on virtual machines).
enum class Pages { kPlain, kHuge };

template <typename T>
std::unique_ptr<T[]> Buffer(std::size_t count, Pages pages) {
  auto buffer = std::make_unique_for_overwrite<T[]>(count);
  if (pages == Pages::kHuge) gfx::PreferHugePages(buffer.get(), count * sizeof(T));
  return buffer;
}

std::unique_ptr<std::uint8_t[]> ReadWholeFile(const std::string& path, Pages pages) {
  const int fd = open(path.c_str(), O_RDONLY);
  const std::size_t size = static_cast<std::size_t>(lseek(fd, 0, SEEK_END));
  auto bytes = Buffer<std::uint8_t>(size, pages);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = pread(fd, bytes.get() + got, size - got, static_cast<off_t>(got));
    if (r <= 0) throw std::runtime_error("read failed");
    got += static_cast<std::size_t>(r);
  }
  close(fd);
  return bytes;
}

// The plainest three-bytes-to-one-colour loop, built for the processors that can vectorise it.
#if defined(__x86_64__)
[[gnu::target_clones("avx2", "ssse3", "default")]]
#endif
void ThreeBytesToColour(const std::uint8_t* __restrict in, std::uint32_t* __restrict out,
                        std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<std::uint32_t>(in[3 * i + 2]) |
             (static_cast<std::uint32_t>(in[3 * i + 1]) << 8) |
             (static_cast<std::uint32_t>(in[3 * i]) << 16);
  }
}

// Bottom-up rows of the 24-bit file into a new top-down picture.
std::unique_ptr<std::uint32_t[]> ConvertAll(const std::uint8_t* file, Pages pages) {
  const std::size_t stride = (kSide * 3 + 3) / 4 * 4;
  auto pixels = Buffer<std::uint32_t>(std::size_t{kSide} * kSide, pages);
  for (std::size_t row = 0; row < kSide; ++row) {
    ThreeBytesToColour(file + 54 + row * stride, pixels.get() + (kSide - 1 - row) * kSide, kSide);
  }
  return pixels;
}

void BM_LimitReadThenLoop(benchmark::State& state, Pages pages) {
  for (auto _ : state) {
    const auto file = ReadWholeFile(Files::Get().bgr24, pages);
    const auto pixels = ConvertAll(file.get(), pages);
    benchmark::DoNotOptimize(pixels.get());
  }
}

void BM_LimitReadOnly(benchmark::State& state, Pages pages) {
  for (auto _ : state) {
    const auto file = ReadWholeFile(Files::Get().bgr24, pages);
    benchmark::DoNotOptimize(file.get());
  }
}

void BM_LimitLoopOnly(benchmark::State& state, Pages pages) {
  const auto file = ReadWholeFile(Files::Get().bgr24, pages);
  for (auto _ : state) {
    const auto pixels = ConvertAll(file.get(), pages);
    benchmark::DoNotOptimize(pixels.get());
  }
}

// The open dialog's preview of the 24-bit file: every row read once and AND-reduced to fit
// 156 x 156, against its floor, the same file read front to back in 1 MB pieces into one reused
// buffer.
void BM_PreviewThumbnail(benchmark::State& state) {
  for (auto _ : state) {
    const gfx::Bitmap thumbnail = loader::LoadBmpThumbnail(Files::Get().bgr24, {156, 156});
    benchmark::DoNotOptimize(thumbnail.Data());
  }
}

void BM_PreviewFloorReadInPieces(benchmark::State& state) {
  const std::string& path = Files::Get().bgr24;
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

void WritePreviewPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_png_file(ctx, file);
  spng_ihdr ihdr{};
  ihdr.width = kSide;
  ihdr.height = kSide;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  spng_set_ihdr(ctx, &ihdr);
  if (spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE) != 0) {
    throw std::runtime_error("spng_encode_image");
  }
  std::vector<std::uint8_t> row(std::size_t{kSide} * 3);
  for (int y = 0; y < kSide; ++y) {
    ScannedRow(y, row);
    const int r = spng_encode_row(ctx, row.data(), row.size());
    if (r != 0 && r != SPNG_EOI) throw std::runtime_error("spng_encode_row");
  }
  spng_encode_chunks(ctx);
  spng_ctx_free(ctx);
  std::fclose(file);
}

void WritePreviewJpeg(const std::string& path) { bench::WriteJpegPage(path, kSide, ScannedRow); }

// LZW strips of `rowsPerStrip` rows (0: libtiff's default of about 8 KiB, a row here).
void WritePreviewTiff(const std::string& path, std::uint32_t rowsPerStrip) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (t == nullptr) throw std::runtime_error("TIFFOpen");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
               rowsPerStrip != 0 ? rowsPerStrip : TIFFDefaultStripSize(t, 0));
  std::vector<std::uint8_t> row(std::size_t{kSide} * 3);
  for (int y = 0; y < kSide; ++y) {
    ScannedRow(y, row);
    if (TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
      throw std::runtime_error("TIFFWriteScanline");
    }
  }
  TIFFClose(t);
}

// The preview benchmarks' files, made on their first use only.
class PreviewFiles {
 public:
  static const PreviewFiles& Get() {
    static const PreviewFiles files;
    return files;
  }
  std::string png, jpeg, tiffRowStrips, tiff64RowStrips;

 private:
  PreviewFiles() {
    png = folder_.File("page.png");
    jpeg = folder_.File("page.jpg");
    tiffRowStrips = folder_.File("page-row-strips.tif");
    tiff64RowStrips = folder_.File("page-64-row-strips.tif");
    WritePreviewPng(png);
    WritePreviewJpeg(jpeg);
    WritePreviewTiff(tiffRowStrips, 0);
    WritePreviewTiff(tiff64RowStrips, 64);
    for (const std::string* p : {&png, &jpeg, &tiffRowStrips, &tiff64RowStrips}) {
      bench::WarmPageCache(*p);
    }
  }

  testsupport::TemporaryFolder folder_;
};

// The open dialog's own call, with its 156 x 156 box; the BMP case is the 24-bit file above.
void BM_Preview(benchmark::State& state, const std::string PreviewFiles::*which) {
  const std::string& path = which == nullptr ? Files::Get().bgr24 : PreviewFiles::Get().*which;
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

// One load of the 24-bit file in a fresh child process; its peak resident memory against the
// picture's and the file's sizes.
void BM_PeakMemoryOfOneLoad(benchmark::State& state) {
  const std::string path = Files::Get().bgr24;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      (void)loader::LoadBmpFile(path);
      _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  state.counters["parent_rss_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
  state.counters["picture_MB"] = 4.0 * kSide * kSide / (1 << 20);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}

// Single loads, repeated: the first touch of new memory varies a lot on virtual machines, so
// the best of the repetitions is the figure to compare.
void Timed(benchmark::internal::Benchmark* b) {
  b->Iterations(1)
      ->Repetitions(5)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->DisplayAggregatesOnly(true)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PeakMemoryOfOneLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBmpFile, 24bit, &Files::bgr24)->Apply(Timed);
BENCHMARK_CAPTURE(BM_QImageLoad, 24bit, &Files::bgr24)->Apply(Timed);
BENCHMARK_CAPTURE(BM_LimitReadThenLoop, huge_pages, Pages::kHuge)->Apply(Timed);
BENCHMARK_CAPTURE(BM_LimitReadOnly, huge_pages, Pages::kHuge)->Apply(Timed);
BENCHMARK_CAPTURE(BM_LimitLoopOnly, huge_pages, Pages::kHuge)->Apply(Timed);
BENCHMARK_CAPTURE(BM_LimitReadThenLoop, plain_pages, Pages::kPlain)->Apply(Timed);
BENCHMARK(BM_PreviewThumbnail)->Apply(Timed);
BENCHMARK(BM_PreviewFloorReadInPieces)->Apply(Timed);
BENCHMARK_CAPTURE(BM_Preview, bmp_24bit, nullptr)->Apply(Timed);
BENCHMARK_CAPTURE(BM_Preview, png_rgb8, &PreviewFiles::png)->Apply(Timed);
BENCHMARK(BM_PreviewFloorPngRows)->Apply(Timed);
BENCHMARK_CAPTURE(BM_Preview, jpeg_q90_420, &PreviewFiles::jpeg)->Apply(Timed);
BENCHMARK(BM_PreviewFloorJpegEighth)->Apply(Timed);
BENCHMARK_CAPTURE(BM_Preview, tiff_lzw_row_strips, &PreviewFiles::tiffRowStrips)->Apply(Timed);
BENCHMARK_CAPTURE(BM_Preview, tiff_lzw_64_row_strips, &PreviewFiles::tiff64RowStrips)->Apply(Timed);
BENCHMARK_CAPTURE(BM_LoadBmpFile, 8bit, &Files::indexed8)->Apply(Timed);
BENCHMARK_CAPTURE(BM_QImageLoad, 8bit, &Files::indexed8)->Apply(Timed);
BENCHMARK_CAPTURE(BM_LoadBmpFile, rle8, &Files::rle8)->Apply(Timed);
BENCHMARK_CAPTURE(BM_QImageLoad, rle8, &Files::rle8)->Apply(Timed);

}  // namespace
