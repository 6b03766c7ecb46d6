// PDF import through the real helper: pages and their sizes, renders of a known curve at two
// resolutions, rotation, crop boxes, passwords, and every way the helper can fail.
#include "pdf/client/pdf_document.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "gfx/colour.h"
#include "pdf/client/helper_process.h"
#include "pdf/client/shared_pixels.h"
#include "pdf/protocol/protocol.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/same_pixels.h"
#include "tests/support/test_files.h"
#include "tests/support/test_limits.h"

namespace pdfrender {
namespace {

namespace fs = std::filesystem;
using testsupport::kBeyondAnyStall;
using testsupport::kShortLimit;
using testsupport::PdfPage;

// A red curve 3 points wide on a 200 x 100 point page: up from (20, 20) to (100, 80), down to
// (180, 20), in PDF coordinates (origin bottom-left).
const std::string kCurve = "1 0 0 RG 3 w 20 20 m 100 80 l 180 20 l S";
double CurveHeight(double x) { return x <= 100 ? 20 + (x - 20) * 0.75 : 80 - (x - 100) * 0.75; }

bool IsInk(gfx::Colour c) { return gfx::RedOf(c) > 128 && gfx::GreenOf(c) < 128; }

RenderOptions Options(std::vector<std::string> arguments = {}) {
  return testsupport::UnhurriedRenderOptions(KELVARA_HELPER_PATH, std::move(arguments));
}

// The helper with the test switch `fault` (kind@stage). Only a helper that hangs waits out its
// limit, so only the hanging stage gets a short one; every other stage keeps a limit no start of
// the helper on a busy machine comes near, so that a crash is never taken for a timeout.
RenderOptions WithFault(const std::string& fault) {
  RenderOptions options = Options({"--test-fault=" + fault});
  if (fault == "hang@open") options.exchangeLimit = kShortLimit;
  if (fault == "hang@thumbnail") options.thumbnailLimit = kShortLimit;
  if (fault == "hang@render") options.renderLimit = kShortLimit;
  return options;
}
const std::string kTookLonger = "PDF page could not be rendered: it took longer than 1 seconds";

std::string ErrorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const PdfError& error) {
    return error.what();
  }
  return "no error";
}

class PdfDocumentTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<PdfPage>& pages) {
    return testsupport::WritePdf((folder_ / name).string(), pages);
  }
  std::string Curve() { return Write("curve.pdf", {PdfPage{200, 100, {}, 0, kCurve}}); }
  // Runs qpdf on `input` with `arguments`, writing `name`.
  std::string Qpdf(const std::string& input, const std::string& arguments,
                   const std::string& name) {
    const std::string output = (folder_ / name).string();
    const std::string command = "qpdf " + arguments + " '" + input + "' '" + output + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return output;
  }

  testsupport::TemporaryFolder temporary_;
  const fs::path& folder_ = temporary_.Path();
};

// For every tenth column across the curve, the middle row of its ink is where the curve runs.
void ExpectCurveWhereDrawn(const gfx::Bitmap& page, int dpi) {
  const double scale = dpi / 72.0;
  for (double x = 25; x <= 175; x += 10) {
    const int column = static_cast<int>(x * scale);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < page.Height(); ++y) {
      if (IsInk(page.Pixel(column, y))) {
        sum += y;
        ++count;
      }
    }
    ASSERT_GT(count, 0) << "no ink at " << x << " pt, " << dpi << " dpi";
    const double expectedRow = (100 - CurveHeight(x)) * scale;
    EXPECT_NEAR(sum / count, expectedRow, 0.15 * 3 * scale + 1.5) << x << " pt, " << dpi << " dpi";
  }
  EXPECT_EQ(page.Pixel(0, 0), gfx::clWhite);
  EXPECT_EQ(page.Pixel(page.Width() - 1, page.Height() - 1), gfx::clWhite);
}

TEST_F(PdfDocumentTest, RendersTheCurveWhereItWasDrawnAtTwoResolutions) {
  PdfDocument document(Curve(), "", Options());
  ASSERT_EQ(document.Pages().size(), 1u);
  EXPECT_DOUBLE_EQ(document.Pages()[0].width, 200);
  EXPECT_DOUBLE_EQ(document.Pages()[0].height, 100);
  for (int dpi : {96, 300}) {
    const gfx::Bitmap page = document.Render(0, dpi);
    EXPECT_EQ(page.Dimensions(), *document.PixelSize(0, dpi));
    EXPECT_EQ(page.Width(), static_cast<int>(std::ceil(200 * dpi / 72.0)));
    ExpectCurveWhereDrawn(page, dpi);
  }
}

TEST_F(PdfDocumentTest, PageSizeIsTheCropBoxTurnedByTheRotation) {
  const std::string path =
      Write("pages.pdf", {PdfPage{200, 100, {}, 0, kCurve}, PdfPage{200, 100, {}, 90, kCurve},
                          PdfPage{200, 100, {50, 0, 150, 60}, 0, kCurve},
                          PdfPage{200, 100, {50, 0, 150, 60}, 270, kCurve}});
  PdfDocument document(path, "", Options());
  const std::vector<std::pair<double, double>> expected = {
      {200, 100}, {100, 200}, {100, 60}, {60, 100}};
  ASSERT_EQ(document.Pages().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(document.Pages()[i].width, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(document.Pages()[i].height, expected[i].second) << i;
  }
  // The crop box's corner (50, 60) is the picture's top-left: the curve's peak at (100, 80)
  // lies above it, its point (60, 50) at 10 points from the left, 10 down.
  const gfx::Bitmap cropped = document.Render(2, 72);
  EXPECT_EQ(cropped.Dimensions(), (gfx::Size{100, 60}));
  EXPECT_TRUE(IsInk(cropped.Pixel(10, 10)));
  EXPECT_FALSE(IsInk(cropped.Pixel(10, 40)));
}

TEST_F(PdfDocumentTest, APageTurnedByQpdfRendersTurned) {
  const std::string turned = Qpdf(Curve(), "--rotate=+90:1", "turned.pdf");
  PdfDocument document(turned, "", Options());
  ASSERT_EQ(document.Pages().size(), 1u);
  EXPECT_DOUBLE_EQ(document.Pages()[0].width, 100);
  const gfx::Bitmap page = document.Render(0, 144);
  ASSERT_EQ(page.Dimensions(), (gfx::Size{200, 400}));
  // Turned clockwise: the unturned picture's pixel (u, v) is now at (199 - v, u).
  for (double x = 30; x <= 170; x += 20) {
    const int u = static_cast<int>(x * 2);
    const int v = static_cast<int>((100 - CurveHeight(x)) * 2);
    EXPECT_TRUE(IsInk(page.Pixel(199 - v, u))) << x;
    EXPECT_FALSE(IsInk(page.Pixel(199 - (v + 30) % 200, u))) << x;
  }
}

// Each channel lands where our layout keeps it, at its exact value, with the top byte clear;
// in a render and in a thumbnail, and in a page wide enough that a row is not a whole number
// of 4-byte words in poppler's 3-byte pixels.
TEST_F(PdfDocumentTest, ColoursKeepTheirChannelsExactly) {
  struct Case {
    const char* fill;
    int red, green, blue;
  };
  const std::vector<Case> cases = {{"1 0 0", 255, 0, 0},
                                   {"0 1 0", 0, 255, 0},
                                   {"0 0 1", 0, 0, 255},
                                   {"0.2 0.4 0.6", 51, 102, 153}};
  std::vector<PdfPage> pages;
  for (const Case& c : cases) {
    pages.push_back(PdfPage{101, 50, {}, 0, std::string(c.fill) + " rg 0 0 101 50 re f"});
  }
  PdfDocument document(Write("colours.pdf", pages), "", Options());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const gfx::Colour expected =
        static_cast<gfx::Colour>(cases[i].red | cases[i].green << 8 | cases[i].blue << 16);
    const gfx::Bitmap page = document.Render(static_cast<int>(i), 72);
    ASSERT_EQ(page.Dimensions(), (gfx::Size{101, 50}));
    for (const auto& [x, y] : {std::pair{0, 0}, {50, 25}, {100, 0}, {100, 49}}) {
      EXPECT_EQ(page.Pixel(x, y), expected) << cases[i].fill << " at " << x << ", " << y;
    }
    const gfx::Bitmap thumbnail = document.Thumbnail(static_cast<int>(i), 64);
    ASSERT_FALSE(thumbnail.Empty());
    EXPECT_EQ(thumbnail.Pixel(thumbnail.Width() / 2, thumbnail.Height() / 2), expected)
        << cases[i].fill;
  }
}

// Helpers that render bands of a page side by side give the page one helper renders: no row
// lost, doubled or moved at a band's edge. Poppler may shade an antialiased edge a little
// differently in a thin band (by up to about 100 levels in bands of a row), hence the tolerance.
TEST_F(PdfDocumentTest, APageRenderedInBandsIsThePageRenderedWhole) {
  const std::string path =
      Write("bands.pdf", {PdfPage{200,
                                  100,
                                  {},
                                  0,
                                  "0 0 1 rg 30 10 m 170 90 l 170 10 l f 0 g 0.5 w 0 33.3 m 200 "
                                  "66.7 l S " +
                                      kCurve},
                          PdfPage{200, 6, {}, 0, "0 g 0 0 200 3 re f 1 0 0 rg 0 3 100 2 re f"}});
  RenderOptions whole = Options();
  whole.renderParts = 1;
  PdfDocument wholeDocument(path, "", whole);
  const gfx::Bitmap expected = wholeDocument.Render(0, 150);
  ExpectCurveWhereDrawn(expected, 150);
  for (int parts : {2, 3, 7}) {
    RenderOptions options = Options();
    options.renderParts = parts;
    int waits = 0;
    auto counted = [&](const HelperReply& reply, std::chrono::steady_clock::time_point deadline) {
      ++waits;
      return WaitWithoutDialog(reply, deadline);
    };
    EXPECT_TRUE(testsupport::SamePixels(PdfDocument(path, "", options).Render(0, 150, counted),
                                        expected, 128))
        << parts << " parts";
    EXPECT_EQ(waits, 2 * parts) << "the pages and the render of each helper";
  }
  // More parts than rows: a helper for each row.
  RenderOptions options = Options();
  options.renderParts = 10;
  EXPECT_TRUE(testsupport::SamePixels(PdfDocument(path, "", options).Render(1, 72),
                                      wholeDocument.Render(1, 72), 128));
}

// Whichever of the helpers fails, the render ends in its message, and a cancel ends them all.
TEST_F(PdfDocumentTest, EveryWayABandHelperFailsEndsInItsMessage) {
  const std::string path = Curve();
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"crash@render", RenderFailure(kRendererStopped)},
      {"kill@render", RenderFailure(kRendererStopped)},
      {"exit@render", RenderFailure(kRendererStopped)},
      {"oversize@render", RenderFailure(kRendererStopped)},
      {"hang@render", kTookLonger},
  };
  for (const auto& [fault, error] : cases) {
    RenderOptions options = WithFault(fault);
    options.renderParts = 2;
    PdfDocument document(path, "", options);
    EXPECT_EQ(ErrorOf([&] { document.Render(0, 72); }), error) << fault;
  }
  // The helpers hang for ever and their limit is far off: only the cancel can end the render.
  RenderOptions options = Options({"--test-fault=hang@render"});
  options.renderParts = 2;
  PdfDocument document(path, "", options);
  auto cancelAtOnce = [](const HelperReply&, std::chrono::steady_clock::time_point) {
    return WaitOutcome::Cancelled;
  };
  EXPECT_THROW(document.Render(0, 72, cancelAtOnce), RenderCancelled);
}

// A helper asked for rows outside the picture, or for a picture its memory does not hold,
// refuses before it draws anything.
TEST_F(PdfDocumentTest, TheHelperRefusesRowsOutsideThePicture) {
  struct Case {
    const char* what;
    std::uint32_t width, height, firstRow, rows;
  };
  const std::vector<Case> cases = {
      {"no rows", 200, 100, 0, 0},
      {"first row past the end", 200, 100, 100, 1},
      {"rows past the end", 200, 100, 50, 51},
      {"rows that wrap around", 200, 100, 1, 0xFFFFFFFF},
      {"a picture larger than the memory", 200, 101, 0, 1},
  };
  const std::string path = Curve();
  for (const Case& c : cases) {
    const int document = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(document, 0);
    SharedPixels pixels(200, 100);
    HelperProcess helper(KELVARA_HELPER_PATH, {"--address-space=" + std::to_string(1ull << 30)},
                         document, pixels.Fd());
    close(document);
    const auto deadline = std::chrono::steady_clock::now() + kBeyondAnyStall;
    WriteMessage(helper.RequestFd(), PayloadWriter(MessageType::Open).String("").Take(), deadline);
    WriteMessage(helper.RequestFd(),
                 PayloadWriter(MessageType::Render)
                     .U32(0)
                     .U32(72)
                     .U32(c.width)
                     .U32(c.height)
                     .U32(c.firstRow)
                     .U32(c.rows)
                     .Take(),
                 deadline);
    EXPECT_EQ(ReadMessage(helper.ReplyFd(), deadline).type, MessageType::Pages) << c.what;
    const Message reply = ReadMessage(helper.ReplyFd(), deadline);
    EXPECT_EQ(reply.type, MessageType::RenderFailed) << c.what;
    helper.CloseRequests();
    helper.Wait();
    const gfx::Bitmap untouched = pixels.TakeBitmap();
    EXPECT_EQ(untouched.Pixel(100, 50), 0u) << c.what;
  }
}

TEST_F(PdfDocumentTest, AnEncryptedDocumentAsksUntilThePasswordIsRight) {
  const std::string locked = Qpdf(Curve(), "--encrypt secret owner-secret 256 --", "locked.pdf");
  EXPECT_THROW(PdfDocument(locked, "", Options()), PasswordRequired);
  EXPECT_THROW(PdfDocument(locked, "wrong", Options()), PasswordRequired);
  for (const char* password : {"secret", "owner-secret"}) {
    PdfDocument document(locked, password, Options());
    ASSERT_EQ(document.Pages().size(), 1u);
    // The render's own helper gets the password through its channel too.
    ExpectCurveWhereDrawn(document.Render(0, 72), 72);
  }
}

// AES-256 counts a password by its first 127 bytes: longer wrong ones ask again like short
// ones, and the right 127 bytes open the document whatever follows them.
TEST_F(PdfDocumentTest, OnlyTheFirst127BytesOfAPasswordCount) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string right;
  for (std::size_t i = 0; i < 127; ++i) right += letters[i * 7 % letters.size()];
  const std::string locked =
      Qpdf(Curve(), "--encrypt '" + right + "' owner-secret 256 --", "long-password.pdf");
  for (std::size_t length : {127u, 128u, 300u, 1024u, 4096u}) {
    EXPECT_THROW(PdfDocument(locked, std::string(length, 'w'), Options()), PasswordRequired)
        << length;
  }
  EXPECT_THROW(PdfDocument(locked, right.substr(0, 126), Options()), PasswordRequired);
  for (const std::string& extra : {std::string(), std::string("x"), std::string(1000, 'x')}) {
    PdfDocument document(locked, right + extra, Options());
    ASSERT_EQ(document.Pages().size(), 1u) << extra.size();
    ExpectCurveWhereDrawn(document.Render(0, 72), 72);
  }
}

TEST_F(PdfDocumentTest, ThumbnailsFitTheirSquareAndShowThePage) {
  PdfDocument document(
      Write("two.pdf", {PdfPage{200, 100, {}, 0, kCurve}, PdfPage{100, 400, {}, 0, ""}}), "",
      Options());
  const gfx::Bitmap wide = document.Thumbnail(0, 128);
  EXPECT_EQ(wide.Dimensions(), (gfx::Size{128, 64}));
  EXPECT_TRUE(IsInk(wide.Pixel(64, static_cast<int>(64 * 20 / 100.0))));
  // Never larger than the bound, which has room for 256 pixels at the densest screens served.
  EXPECT_EQ(document.Thumbnail(1, 4 * kMaxThumbnailSide).Dimensions(),
            (gfx::Size{kMaxThumbnailSide / 4, kMaxThumbnailSide}));
  EXPECT_TRUE(document.Thumbnail(7, 64).Empty());
  EXPECT_EQ(document.Thumbnail(0, 32).Width(), 32);  // the helper is still there after a miss
}

TEST_F(PdfDocumentTest, FilesThatAreNoDocumentSayWhy) {
  const std::string missing = (folder_ / "missing.pdf").string();
  EXPECT_EQ(ErrorOf([&] { PdfDocument(missing, "", Options()); }), "Cannot open file " + missing);
  EXPECT_EQ(ErrorOf([&] { PdfDocument(folder_.string(), "", Options()); }),
            "Cannot open file " + folder_.string());

  std::ofstream(folder_ / "empty.pdf").close();
  EXPECT_EQ(ErrorOf([&] { PdfDocument((folder_ / "empty.pdf").string(), "", Options()); }),
            "PDF document is not valid: the file is empty");

  std::ofstream(folder_ / "junk.pdf") << "%PDF-1.4\nnothing here but words\n";
  const std::string junk =
      ErrorOf([&] { PdfDocument((folder_ / "junk.pdf").string(), "", Options()); });
  EXPECT_EQ(junk.rfind("PDF document is not valid: ", 0), 0u) << junk;
  EXPECT_GT(junk.size(), std::string("PDF document is not valid: ").size());

  // A cut file may be repaired by poppler; either way it is a picture or the error.
  const std::string whole = testsupport::MakePdf({PdfPage{200, 100, {}, 0, kCurve}});
  for (std::size_t length : {whole.size() / 2, whole.size() - 30}) {
    std::ofstream(folder_ / "cut.pdf", std::ios::binary) << whole.substr(0, length);
    try {
      PdfDocument document((folder_ / "cut.pdf").string(), "", Options());
      EXPECT_FALSE(document.Render(0, 72).Empty());
    } catch (const PdfError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("PDF ", 0), 0u) << error.what();
    }
  }
}

struct FaultCase {
  const char* fault;
  const char* error;
};

// Each test switch of the helper, at each exchange, ends in its message and never a hang. A
// helper killed by a signal (SIGKILL from a user or the system's out-of-memory killer) has
// stopped: only the helper can tell that its own memory limit ended it.
TEST_F(PdfDocumentTest, EveryWayTheHelperFailsEndsInItsMessage) {
  const std::string stopped = RenderFailure(kRendererStopped);
  const std::vector<FaultCase> cases = {
      {"crash@open", stopped.c_str()},      {"kill@open", stopped.c_str()},
      {"exit@open", stopped.c_str()},       {"oversize@open", stopped.c_str()},
      {"hang@open", kTookLonger.c_str()},   {"crash@render", stopped.c_str()},
      {"kill@render", stopped.c_str()},     {"exit@render", stopped.c_str()},
      {"oversize@render", stopped.c_str()}, {"hang@render", kTookLonger.c_str()},
  };
  const std::string path = Curve();
  for (const FaultCase& c : cases) {
    const RenderOptions options = WithFault(c.fault);
    EXPECT_EQ(ErrorOf([&] { PdfDocument(path, "", options).Render(0, 72); }), c.error) << c.fault;
  }
}

// The helper allocates until its own address-space limit refuses, and says so by its exit status.
TEST_F(PdfDocumentTest, AHelperThatWantsTooMuchMemoryIsStopped) {
#ifdef KELVARA_NO_MEMORY_LIMIT
  GTEST_SKIP() << "no address space limit beside the sanitizer";
#endif
  PdfDocument document(Curve(), "", Options({"--test-fault=allocate@render"}));
  EXPECT_EQ(ErrorOf([&] { document.Render(0, 72); }),
            "PDF page could not be rendered: it needed more memory than allowed");
  EXPECT_EQ(ErrorOf([&] { PdfDocument(Curve(), "", Options({"--test-fault=allocate@open"})); }),
            "PDF page could not be rendered: it needed more memory than allowed");
}

TEST_F(PdfDocumentTest, AFailedThumbnailGivesNoneAndNoMoreAreAsked) {
  for (const char* fault :
       {"crash@thumbnail", "kill@thumbnail", "hang@thumbnail", "oversize@thumbnail"}) {
    PdfDocument document(Curve(), "", WithFault(fault));
    EXPECT_TRUE(document.Thumbnail(0, 64).Empty()) << fault;
    EXPECT_TRUE(document.Thumbnail(0, 64).Empty()) << fault;
  }
}

// A stop ends a thumbnail at once, whenever it comes (the helper working on it is killed), and
// the next thumbnail starts a helper of its own: a page 1 that never finishes keeps no other page
// from its thumbnail.
TEST_F(PdfDocumentTest, AStoppedThumbnailEndsItsHelperAndTheNextStartsAnother) {
  RenderOptions options = Options({"--test-fault=hang@thumbnail1"});
  // Only the stop ends page 1's thumbnail.
  options.exchangeLimit = options.thumbnailLimit = std::chrono::hours(1);
  PdfDocument document(
      Write("two.pdf", {PdfPage{200, 100, {}, 0, kCurve}, PdfPage{200, 100, {}, 0, kCurve}}), "",
      options);
  for (int round = 0; round < 3; ++round) {
    std::stop_source stop;
    std::jthread thumbnail(
        [&] { EXPECT_TRUE(document.Thumbnail(0, 64, stop.get_token()).Empty()); });
    stop.request_stop();
    thumbnail.join();
    const gfx::Bitmap second = document.Thumbnail(1, 64);
    EXPECT_EQ(second.Dimensions(), (gfx::Size{64, 32})) << round;
  }
  // Ended once the dialog is closed; a later thumbnail starts another helper.
  document.EndThumbnails();
  EXPECT_EQ(document.Thumbnail(1, 32).Width(), 32);
}

TEST_F(PdfDocumentTest, CancellingARenderEndsIt) {
  PdfDocument document(Curve(), "", Options({"--test-fault=hang@render"}));
  int waits = 0;
  auto cancelAtOnce = [&](const HelperReply&, std::chrono::steady_clock::time_point) {
    ++waits;
    return WaitOutcome::Cancelled;
  };
  EXPECT_THROW(document.Render(0, 72, cancelAtOnce), RenderCancelled);
  EXPECT_EQ(waits, 1);
}

}  // namespace
}  // namespace pdfrender
