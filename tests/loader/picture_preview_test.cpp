// The open dialog's previews: every format keeps a one-pixel line and the picture's shape, files
// that cannot give one give nothing (never an error or a crash), a stop ends a preview, and a
// PDF preview comes from the render helper within its bound however the helper misbehaves.
#include "loader/picture_preview.h"

#include <gtest/gtest.h>
#include <tiff.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gfx/colour.h"
#include "loader/orientation.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/test_files.h"
#include "tests/support/test_limits.h"
#include "tests/support/tiff_samples.h"
#include "tests/support/tiff_writer.h"

namespace loader {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr gfx::Size kBox{156, 156};
constexpr gfx::Colour kGreen = 0x008000u;

// White paper 1600 x 800 with a one-pixel black row 401 and a one-pixel green column 777: in a
// 156 x 78 preview they fall in row 39 and column 75.
gfx::Bitmap LinesPage() {
  gfx::Bitmap page(1600, 800, gfx::clWhite);
  for (int y = 0; y < 800; ++y) page.SetPixel(777, y, kGreen);
  for (int x = 0; x < 1600; ++x) page.SetPixel(x, 401, gfx::clBlack);
  return page;
}
constexpr int kLineRow = 39;
constexpr int kLineColumn = 75;

// The picture to store so that `orientation` shows `shown`.
gfx::Bitmap StoredFor(const gfx::Bitmap& shown, int orientation) {
  const gfx::Size stored = OrientedSize(orientation, shown.Dimensions());
  gfx::Bitmap picture(stored.width, stored.height, gfx::clWhite);
  for (int y = 0; y < stored.height; ++y) {
    for (int x = 0; x < stored.width; ++x) {
      const gfx::Point at = OrientedPoint(orientation, stored, {x, y});
      picture.SetPixel(x, y, shown.Pixel(at.x, at.y));
    }
  }
  return picture;
}

Bytes Png(const gfx::Bitmap& picture, bool interlaced = false) {
  testsupport::PngPicture png;
  png.width = picture.Width();
  png.height = picture.Height();
  png.interlaced = interlaced;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const gfx::Colour c = picture.Pixel(x, y);
      png.samples.insert(png.samples.end(), {static_cast<std::uint16_t>(gfx::RedOf(c)),
                                             static_cast<std::uint16_t>(gfx::GreenOf(c)),
                                             static_cast<std::uint16_t>(gfx::BlueOf(c))});
    }
  }
  return testsupport::EncodePng(png);
}

Bytes Tiff(const gfx::Bitmap& picture, std::uint16_t orientation, std::uint32_t tileSide) {
  testsupport::TiffPicture tiff = testsupport::RgbTiffPage(picture);
  tiff.rowsPerStrip = 16;
  tiff.tileSide = tileSide;
  tiff.orientation = orientation;
  return testsupport::EncodeTiff({tiff});
}

Bytes Jpeg(const gfx::Bitmap& picture, int orientation) {
  testsupport::JpegLayout layout;
  layout.quality = 95;
  if (orientation != 1) layout.app1 = {testsupport::ExifWithOrientation(orientation, false)};
  return testsupport::EncodeJpeg(picture, layout);
}

// Bounds no stall of a busy machine comes near, so that a preview is never missing for being
// slow; only the tests of a bound shorten one.
PreviewLimits Unhurried() { return testsupport::UnhurriedPreviewLimits(KELVARA_HELPER_PATH); }

class PicturePreviewTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_.File(name);
    testsupport::WriteFileBytes(path, bytes);
    return path;
  }

  testsupport::TemporaryFolder folder_;
};

struct LosslessCase {
  const char* name;
  std::function<Bytes()> file;
};

// Formats whose pixels come back exactly: the preview is the AND of each cell, line for line.
TEST_F(PicturePreviewTest, LosslessFormatsKeepEveryThinLineInItsCell) {
  const gfx::Bitmap page = LinesPage();
  const std::vector<LosslessCase> cases = {
      {"bmp", [&] { return testsupport::EncodeBmp24(page); }},
      {"png", [&] { return Png(page); }},
      {"png interlaced", [&] { return Png(page, true); }},
      {"tiff lzw strips", [&] { return Tiff(page, 1, 0); }},
      {"tiff lzw tiles", [&] { return Tiff(page, 1, 64); }},
      {"tiff turned by its tag", [&] { return Tiff(StoredFor(page, 6), 6, 0); }},
  };
  for (const LosslessCase& c : cases) {
    SCOPED_TRACE(c.name);
    const gfx::Bitmap preview = LoadPicturePreview(Write("page", c.file()), kBox, {}, Unhurried());
    ASSERT_EQ(preview.Dimensions(), (gfx::Size{156, 78}));
    for (int y = 0; y < preview.Height(); ++y) {
      for (int x = 0; x < preview.Width(); ++x) {
        const gfx::Colour want = y == kLineRow      ? gfx::clBlack
                                 : x == kLineColumn ? kGreen
                                                    : gfx::clWhite;
        ASSERT_EQ(preview.Pixel(x, y), want) << x << "," << y;
      }
    }
  }
}

// libjpeg's DCT scaling averages each 8 x 8 block, so a one-pixel line comes out as a light
// grey line, still clearly darker than the paper, in the same cell; EXIF orientation applies.
TEST_F(PicturePreviewTest, JpegPreviewsShowTheLinesUpright) {
  const gfx::Bitmap page = LinesPage();
  for (int orientation : {1, 6, 3}) {
    SCOPED_TRACE(orientation);
    const gfx::Bitmap preview = LoadPicturePreview(
        Write("page.jpg", Jpeg(StoredFor(page, orientation), orientation)), kBox, {}, Unhurried());
    ASSERT_EQ(preview.Dimensions(), (gfx::Size{156, 78}));
    const auto darkest = [&](int x, int y) {
      const gfx::Colour c = preview.Pixel(x, y);
      return std::min({gfx::RedOf(c), gfx::GreenOf(c), gfx::BlueOf(c)});
    };
    // A cell the line crosses holds some of it; a turned picture may move it by one cell.
    const auto lineNear = [&](int x, int y, bool alongRow) {
      int v = 255;
      for (int d = -1; d <= 1; ++d)
        v = std::min(v, alongRow ? darkest(x, y + d) : darkest(x + d, y));
      return v;
    };
    for (int x = 0; x < preview.Width(); x += 10) {
      EXPECT_LT(lineNear(x, kLineRow, true), 236) << "row at " << x;
    }
    for (int y = 0; y < preview.Height(); y += 10) {
      EXPECT_LT(lineNear(kLineColumn, y, false), 236) << "column at " << y;
    }
    EXPECT_GT(darkest(20, 10), 245);
    EXPECT_GT(darkest(140, 70), 245);
  }
}

TEST_F(PicturePreviewTest, PreviewsKeepTheShapeAndNeverEnlarge) {
  const gfx::Bitmap tall(90, 300, gfx::clWhite);
  const gfx::Bitmap small(40, 30, 0x123456u);
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, Bytes>>{{"tall.png", Png(tall)},
                                                  {"tall.jpg", Jpeg(tall, 1)},
                                                  {"tall.tif", Tiff(tall, 1, 0)},
                                                  {"tall.bmp", testsupport::EncodeBmp24(tall)}}) {
    EXPECT_EQ(LoadPicturePreview(Write(name, bytes), kBox, {}, Unhurried()).Dimensions(),
              (gfx::Size{47, 156}))
        << name;
  }
  // A picture smaller than the box is shown at its own size, and a small JPEG is decoded unscaled.
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
           {"small.png", Png(small)}, {"small.jpg", Jpeg(small, 1)}}) {
    const gfx::Bitmap preview = LoadPicturePreview(Write(name, bytes), kBox, {}, Unhurried());
    EXPECT_EQ(preview.Dimensions(), small.Dimensions()) << name;
  }
}

// The preview knows a JPEG file by its start-of-image marker alone, as the loader does.
TEST_F(PicturePreviewTest, AJpegWithAStrayByteAfterItsStartMarkerHasItsPreview) {
  const gfx::Bitmap small(40, 30, 0x123456u);
  Bytes stray = Jpeg(small, 1);
  stray.insert(stray.begin() + 2, 0x00);
  const gfx::Bitmap plain = LoadPicturePreview(Write("plain.jpg", Jpeg(small, 1)), kBox, {});
  ASSERT_FALSE(plain.Empty());
  EXPECT_EQ(LoadPicturePreview(Write("stray.jpg", stray), kBox, {}), plain);
}

TEST_F(PicturePreviewTest, AnInterlacedPngBeyondTheWholeDecodeLimitHasNoPreview) {
  const std::string path = Write("interlaced.png", Png(LinesPage(), true));
  PreviewLimits limits = Unhurried();
  limits.wholeInterlacedPixels = 1600 * 800 - 1;
  EXPECT_TRUE(LoadPicturePreview(path, kBox, {}, limits).Empty());
  limits.wholeInterlacedPixels = 1600 * 800;
  EXPECT_FALSE(LoadPicturePreview(path, kBox, {}, limits).Empty());
}

// A picture too large to load has no preview, even where a reduced copy would be cheap.
TEST_F(PicturePreviewTest, PicturesPastThePixelLimitHaveNoPreview) {
  const gfx::Bitmap page = LinesPage();
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, Bytes>>{{"page.bmp", testsupport::EncodeBmp24(page)},
                                                  {"page.png", Png(page)},
                                                  {"page.jpg", Jpeg(page, 1)},
                                                  {"page.tif", Tiff(page, 1, 0)}}) {
    const std::string path = Write(name, bytes);
    PreviewLimits limits = Unhurried();
    limits.load.pixelLimit = 1600 * 800 - 1;
    EXPECT_TRUE(LoadPicturePreview(path, kBox, {}, limits).Empty()) << name;
    limits.load.pixelLimit = 1600 * 800;
    EXPECT_FALSE(LoadPicturePreview(path, kBox, {}, limits).Empty()) << name;
  }
}

// Whatever is wrong with the file, the dialog simply gets no preview.
TEST_F(PicturePreviewTest, FilesWithoutAPreviewGiveNothing) {
  const gfx::Bitmap page = LinesPage();
  const Bytes png = Png(page), jpeg = Jpeg(page, 1), tiff = Tiff(page, 1, 0);
  const auto half = [](const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() / 2); };
  Bytes badPngData = png;
  for (std::size_t i = 100; i < 400; ++i) badPngData[i] ^= 0x5A;
  // A PNG header made to claim about 2^31 x 2^31 pixels (its checksum no longer agrees).
  testsupport::PngPicture tiny;
  tiny.width = tiny.height = 1;
  tiny.samples = {0, 0, 0};
  Bytes huge = testsupport::EncodePng(tiny);
  huge[16] = 0x7F;
  huge[20] = 0x7F;
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"empty", {}},
      {"short", {'B', 'M', 1, 2}},
      {"junk", Bytes(100, 'x')},
      {"half.png", half(png)},
      {"damaged.png", badPngData},
      {"huge.png", huge},
      {"half.jpg", half(jpeg)},
      {"half.tif", half(tiff)},
      {"junk.pdf", Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 'n', 'o', 'n', 'e', '\n'}},
  };
  PreviewLimits limits = Unhurried();
  for (const auto& [name, bytes] : files) {
    EXPECT_TRUE(LoadPicturePreview(Write(name, bytes), kBox, {}, limits).Empty()) << name;
  }
  EXPECT_TRUE(LoadPicturePreview(folder_.File("missing.png"), kBox, {}, Unhurried()).Empty());
  EXPECT_TRUE(LoadPicturePreview(folder_.Path().string(), kBox, {}, Unhurried()).Empty());
}

TEST_F(PicturePreviewTest, AStopAskedForGivesNothing) {
  const gfx::Bitmap page = LinesPage();
  std::stop_source stopped;
  stopped.request_stop();
  PreviewLimits limits = Unhurried();
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, Bytes>>{{"page.bmp", testsupport::EncodeBmp24(page)},
                                                  {"page.png", Png(page)},
                                                  {"page.jpg", Jpeg(page, 1)},
                                                  {"page.tif", Tiff(page, 1, 0)},
                                                  {"page.pdf", Bytes()}}) {
    const std::string path =
        name == "page.pdf" ? testsupport::WritePdf(folder_.File(name), {{}}) : Write(name, bytes);
    EXPECT_FALSE(LoadPicturePreview(path, kBox, {}, limits).Empty()) << name;
    EXPECT_TRUE(LoadPicturePreview(path, kBox, stopped.get_token(), limits).Empty()) << name;
  }
}

// A picture whose preview takes longer than its bound has none, however far the work got (a
// bound of 0 has passed before any work begins); a PDF document keeps its own bound.
TEST_F(PicturePreviewTest, APictureNotPreviewedWithinItsBoundHasNone) {
  const gfx::Bitmap page = LinesPage();
  PreviewLimits late = Unhurried();
  late.pictureBound = std::chrono::milliseconds(0);
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, Bytes>>{{"late.bmp", testsupport::EncodeBmp24(page)},
                                                  {"late.png", Png(page)},
                                                  {"late.jpg", Jpeg(page, 1)},
                                                  {"late.tif", Tiff(page, 1, 0)}}) {
    EXPECT_TRUE(LoadPicturePreview(Write(name, bytes), kBox, {}, late).Empty()) << name;
  }
  const std::string pdf = testsupport::WritePdf(folder_.File("late.pdf"), {{}});
  EXPECT_FALSE(LoadPicturePreview(pdf, kBox, {}, late).Empty());
}

// Whether a process whose parent is this one is there, running or not yet reaped.
bool AChildProcessExists() {
  const std::string self = std::to_string(getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;
    // The fields after the name in parentheses, which may hold anything: the state, the parent.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string state, parent;
    fields >> state >> parent;
    if (parent == self) return true;
  }
  return false;
}

class PdfPreviewTest : public PicturePreviewTest {
 protected:
  // A 200 x 100 point page with a black line 0.5 points wide across it at half height, and a red
  // line down it at 100 points.
  std::string LinesPdf() {
    return testsupport::WritePdf(
        folder_.File("lines.pdf"),
        {{200, 100, {}, 0, "0 0 0 RG 0.5 w 0 50 m 200 50 l S 1 0 0 RG 100 0 m 100 100 l S"}});
  }
  PreviewLimits Limits(std::vector<std::string> faults = {}) {
    PreviewLimits limits = Unhurried();
    limits.load.pdf.helperArguments = std::move(faults);
    return limits;
  }
};

TEST_F(PdfPreviewTest, PageOneComesFromTheHelperWithItsLines) {
  const std::string twoPages = testsupport::WritePdf(
      folder_.File("two.pdf"),
      {{200, 100, {}, 0, "0 0 0 RG 0.5 w 0 50 m 200 50 l S"}, {100, 400, {}, 0, ""}});
  for (const std::string& path : {LinesPdf(), twoPages}) {
    const gfx::Bitmap preview = LoadPicturePreview(path, kBox, {}, Limits());
    ASSERT_EQ(preview.Dimensions(), (gfx::Size{156, 78}));
    // Anti-aliased: the thin line is a grey row across the page, the paper white.
    for (int x = 5; x < 150; x += 12) {
      const int darkest =
          std::min({gfx::GreenOf(preview.Pixel(x, 38)), gfx::GreenOf(preview.Pixel(x, 39)),
                    gfx::GreenOf(preview.Pixel(x, 40))});
      EXPECT_LT(darkest, 200) << x;
    }
    EXPECT_EQ(preview.Pixel(10, 10), gfx::clWhite);
  }
  // A box of another shape than the helper's square still bounds the preview.
  EXPECT_EQ(LoadPicturePreview(LinesPdf(), {300, 40}, {}, Limits()).Dimensions(),
            (gfx::Size{80, 40}));
}

// A helper that hangs, crashes or never starts gives no preview. Only the bound can end a hang,
// so only a hang gets a short one; a helper that fails ends the preview by itself, long before
// its bound.
TEST_F(PdfPreviewTest, AHelperThatFailsGivesNothingWithinTheBound) {
  const std::string path = LinesPdf();
  const std::vector<std::string> faults = {"hang@open",      "hang@thumbnail",
                                           "crash@open",     "crash@thumbnail",
                                           "exit@thumbnail", "oversize@thumbnail"};
  for (const std::string& fault : faults) {
    SCOPED_TRACE(fault);
    PreviewLimits limits = Limits({"--test-fault=" + fault});
    if (fault.rfind("hang@", 0) == 0) limits.pdfBound = testsupport::kShortLimit;
    EXPECT_TRUE(LoadPicturePreview(path, kBox, {}, limits).Empty());
  }
  PreviewLimits nowhere = Limits();
  nowhere.load.pdf.helperPath = folder_.File("no-such-helper");
  EXPECT_TRUE(LoadPicturePreview(path, kBox, {}, nowhere).Empty());
}

// The helper hangs and the bound is a day: only the stop, asked for once the helper has been
// started, can end the preview (a stop that did not would hang the test until its timeout).
TEST_F(PdfPreviewTest, AStopEndsAHangingHelper) {
  PreviewLimits limits = Limits({"--test-fault=hang@thumbnail"});
  limits.pdfBound = std::chrono::hours(24);
  const std::string path = LinesPdf();
  std::stop_source stop;
  std::atomic<bool> returned = false;
  std::jthread asker([&] {
    while (!returned && !AChildProcessExists()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop.request_stop();
  });
  EXPECT_TRUE(LoadPicturePreview(path, kBox, stop.get_token(), limits).Empty());
  returned = true;
}

}  // namespace
}  // namespace loader
