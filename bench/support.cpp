// The benchmarks' shared files, page writers, peak-memory measurement and repetitions
// (support.h).
#include "bench/support.h"

#include <fcntl.h>
#include <spng.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "tests/support/bmp_writer.h"

namespace bench {

// The writer runs before the cache is warmed, so the returned path names a complete file already
// read once.
std::string FileFolder::Write(const std::string& name,
                              const std::function<void(const std::string&)>& write) const {
  const std::string path = folder_.File(name);
  write(path);
  WarmPageCache(path);
  return path;
}

const std::string& LargeBmp24Page() {
  // Function-local statics create the folder and write the page on the first call only; later
  // calls return the same path.
  static const FileFolder folder;
  static const std::string path =
      folder.Write("bgr24.bmp", [](const std::string& file) { WriteBmp24Page(file, 10000); });
  return path;
}

void WarmPageCache(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  // A file that cannot be opened is skipped silently, so the timed load finds it cold.
  if (fd < 0) return;
  std::vector<char> chunk(1 << 20);
  while (read(fd, chunk.data(), chunk.size()) > 0) {
  }
  close(fd);
}

namespace {

void WriteAll(std::ofstream& out, const std::vector<std::uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void WriteBmp24Page(const std::string& path, int side) {
  std::ofstream out(path, std::ios::binary);
  // BMP rows are padded to a multiple of four bytes: side 5 gives 15 pixel bytes and a stride of
  // 16, side 10000 exactly 30000.
  const std::size_t stride = (static_cast<std::size_t>(side) * 3 + 3) / 4 * 4;
  WriteAll(out, testsupport::EncodeBmpHeaders({}, side, side,
                                              static_cast<std::uint32_t>(stride * side)));
  std::vector<std::uint8_t> row(stride, 0);
  for (int y = 0; y < side; ++y) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(side) * 3; ++i)
      row[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(y));
    WriteAll(out, row);
  }
}

void WritePngPage(const std::string& path, int side, int channels, const RowFiller& fillRow) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_png_file(ctx, file);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(side);
  ihdr.height = static_cast<std::uint32_t>(side);
  ihdr.bit_depth = 8;
  // Three channels give truecolour and any other count gives greyscale, with the row buffer below
  // sized side x channels to match.
  ihdr.color_type = channels == 3 ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_GRAYSCALE;
  spng_set_ihdr(ctx, &ihdr);
  // A null buffer with the progressive flag writes the header and leaves the image to be fed one
  // row at a time below.
  if (spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE) != 0) {
    throw std::runtime_error("spng_encode_image");
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(side) *
                                static_cast<std::size_t>(channels));
  for (int y = 0; y < side; ++y) {
    fillRow(y, row);
    const int r = spng_encode_row(ctx, row.data(), row.size());
    // The encoder returns SPNG_EOI after the last row, which counts as success here.
    if (r != 0 && r != SPNG_EOI) throw std::runtime_error("spng_encode_row");
  }
  spng_encode_chunks(ctx);
  spng_ctx_free(ctx);
  std::fclose(file);
}

void WriteJpegPage(const std::string& path, int side, const RowFiller& fillRow) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(side);
  info.image_height = static_cast<JDIMENSION>(side);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space and component count are set before
  // it and the quality after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(side) * 3);
  for (int y = 0; y < side; ++y) {
    fillRow(y, row);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

void WriteTiffPage(const std::string& path, int side, std::uint32_t rowsPerStrip,
                   const RowFiller& fillRow) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (t == nullptr) throw std::runtime_error("TIFFOpen");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
               rowsPerStrip != 0 ? rowsPerStrip : TIFFDefaultStripSize(t, 0));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(side) * 3);
  for (int y = 0; y < side; ++y) {
    fillRow(y, row);
    // Rows go in ascending order from 0, as libtiff requires when writing compressed data a
    // scanline at a time.
    if (TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
      throw std::runtime_error("TIFFWriteScanline");
    }
  }
  TIFFClose(t);
}

ChildPeak PeakInChild(const std::function<std::array<double, 2>()>& work) {
  int fds[2];
  // The pipe carries the ChildPeak back as raw bytes; the struct holds only doubles.
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the present size
    // The baseline is taken after the reset, so grownKb is the rise of the high-water mark over
    // the resident size just before work runs.
    const long before = StatusKilobytes("VmRSS:");
    ChildPeak peak;
    peak.figures = work();
    peak.grownKb = static_cast<double>(StatusKilobytes("VmHWM:") - before);
    (void)!write(fds[1], &peak, sizeof peak);
    // _exit skips static destructors and atexit handlers, so the child neither removes the
    // parent's benchmark folders nor flushes copied stdio buffers.
    _exit(0);
  }
  // The parent closes its write end so that read sees end of file if the child dies without
  // writing.
  close(fds[1]);
  ChildPeak peak;
  if (read(fds[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak)) peak = ChildPeak{};
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return peak;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  long value = 0;
  // A token equal to the field, colon included, returns the next number: "VmHWM:  5120 kB" gives
  // 5120.
  while (status >> name) {
    if (name == field) {
      status >> value;
      return value;
    }
    // Skips the rest of a non-matching line, up to 1024 characters.
    status.ignore(1 << 10, '\n');
  }
  return -1;
}

void Timed(benchmark::internal::Benchmark* b) {
  // Each repetition times one load; five repetitions add a min statistic, show only aggregates and
  // report wall-clock milliseconds.
  b->Iterations(1)
      ->Repetitions(5)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->DisplayAggregatesOnly(true)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
