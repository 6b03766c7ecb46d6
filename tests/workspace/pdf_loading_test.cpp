// Load Picture with a PDF document, through the fake port: the page and resolution asked, the
// thumbnails' helper ended with the page dialog, the password asked again after a wrong one,
// cancels and failures that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "loader/pdf_loading.h"
#include "loader/picture_allocation.h"
#include "tests/support/bmp_samples.h"
#include "tests/support/child_processes.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/test_limits.h"
#include "tests/workspace/loaded_workspace.h"

namespace {

using testsupport::PdfPage;
using testsupport::WorkspaceSnapshot;

// A black diagonal on the second of two pages, 200 x 100 points each.
const std::vector<PdfPage> kTwoPages = {
    PdfPage{200, 100, {}, 0, ""},
    PdfPage{200, 100, {}, 0, "0 0 0 RG 4 w 0 100 m 200 0 l S"},
};

class PdfLoadingTest : public testsupport::LoadedWorkspaceTest {
 protected:
  PdfLoadingTest() { UseHelper({}); }

  void UseHelper(std::vector<std::string> arguments) {
    loader::LoadLimits limits;
    limits.pdf = testsupport::UnhurriedRenderOptions(KELVARA_HELPER_PATH, std::move(arguments));
    limits_ = limits;
    ws.SetLoadLimits(limits);
  }
  std::string TwoPages() { return testsupport::WritePdf(PathOf("two.pdf"), kTwoPages); }
  // A first picture, so that a failed PDF load has something to keep.
  void LoadFirstPicture() { Load(gfx::Bitmap(30, 20, gfx::clYellow)); }

  loader::LoadLimits limits_;
};

std::string ErrorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

TEST_F(PdfLoadingTest, LoadsTheChosenPageAtTheChosenResolution) {
  port.upDown1 = 4;
  port.pdfPageAnswers.push_back(loader::PdfPageChoice{1, 144});
  std::vector<loader::PdfPictureSize> sizes;
  port.whilePdfPageDialog = [&](const loader::PdfPageQuestion& question) {
    sizes.push_back(question.pictureSize(0, 72));
    sizes.push_back(question.pictureSize(1, 1200));
    EXPECT_EQ(question.thumbnail(1, {64, 64}, {}).Dimensions(), (gfx::Size{64, 32}));
  };
  LoadFile(TwoPages());

  EXPECT_EQ(port.pdfPageDialogs, std::vector<int>{2});
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].pixels, (gfx::Size{200, 100}));
  EXPECT_EQ(sizes[1].pixels, (gfx::Size{3334, 1667}));
  EXPECT_EQ(sizes[1].refusal, "");
  EXPECT_EQ(ws.State().PicWidth, 400);
  EXPECT_EQ(ws.State().PicHeight, 200);
  EXPECT_EQ(ws.State().SampleCount, 400);
  // The diagonal runs from the top-left corner to the bottom-right one.
  for (int x : {20, 200, 380}) {
    EXPECT_LT(gfx::RedOf(ws.State().SrcBitmap.Pixel(x, x / 2)), 80) << x;
    EXPECT_EQ(ws.State().SrcBitmap.Pixel(x, (x / 2 + 100) % 200), gfx::clWhite) << x;
  }
  EXPECT_EQ(port.upDown1, 4);  // the page counter is not the document's page
  EXPECT_TRUE(port.messages.empty());
}

// Closing the page dialog ends the helper that made its thumbnails: the render's own helper
// works alone, and none is left once the load is done, whether the page was chosen or not.
TEST_F(PdfLoadingTest, TheThumbnailsHelperEndsAsThePageDialogCloses) {
  loader::LoadLimits limits = limits_;
  limits.pdfThumbnailBound = std::chrono::milliseconds(4321);
  ws.SetLoadLimits(limits);
  std::vector<int> duringDialog, duringRender;
  port.whilePdfPageDialog = [&](const loader::PdfPageQuestion& question) {
    EXPECT_EQ(question.thumbnailBound, std::chrono::milliseconds(4321));
    EXPECT_FALSE(question.thumbnail(0, {32, 32}, {}).Empty());
    duringDialog.push_back(testsupport::RunningChildProcesses());
  };
  port.whileRendering = [&] { duringRender.push_back(testsupport::RunningChildProcesses()); };
  port.pdfPageAnswers = {loader::PdfPageChoice{1, 72}, std::nullopt};
  LoadFile(TwoPages());
  EXPECT_EQ(ws.State().PicWidth, 200);
  EXPECT_EQ(testsupport::RunningChildProcesses(), 0);
  LoadFile(TwoPages());  // cancelled
  EXPECT_EQ(testsupport::RunningChildProcesses(), 0);
  EXPECT_EQ(duringDialog, (std::vector<int>{1, 1}));
  ASSERT_FALSE(duringRender.empty());
  // A page this small is rendered by one helper.
  EXPECT_EQ(*std::max_element(duringRender.begin(), duringRender.end()), 1);
}

TEST_F(PdfLoadingTest, ARefusedResolutionSaysWhyAndCannotBeLoaded) {
  LoadFirstPicture();
  loader::LoadLimits limits = limits_;
  limits.pixelLimit = 100 * 100;
  ws.SetLoadLimits(limits);
  std::string pixelRefusal, memoryRefusal;
  port.whilePdfPageDialog = [&](const loader::PdfPageQuestion& question) {
    EXPECT_EQ(question.pictureSize(0, 72).refusal,
              "The picture would have more than 10000 pixels.");
  };
  // A dialog that confirmed anyway still gets the loader's error, and nothing changes.
  port.pdfPageAnswers.push_back(loader::PdfPageChoice{0, 72});
  const WorkspaceSnapshot before(ws);
  EXPECT_EQ(ErrorOf([&] { LoadFile(TwoPages()); }), "Bitmap image is not valid");
  before.ExpectUnchanged();

  limits = limits_;
  limits.availableMemory = [] { return loader::LoadedPictureBytes(200, 100) - 1; };
  ws.SetLoadLimits(limits);
  port.whilePdfPageDialog = [&](const loader::PdfPageQuestion& question) {
    EXPECT_EQ(question.pictureSize(0, 72).refusal,
              "The picture would need more memory than the system has left.");
  };
  port.pdfPageAnswers.push_back(loader::PdfPageChoice{0, 72});
  EXPECT_EQ(ErrorOf([&] { LoadFile(TwoPages()); }), "Out of memory");
  before.ExpectUnchanged();
}

TEST_F(PdfLoadingTest, APasswordIsAskedAgainUntilItOpensAndCancelChangesNothing) {
  const std::string locked = PathOf("locked.pdf");
  const std::string command =
      "qpdf --encrypt pw pw-owner 256 -- '" + TwoPages() + "' '" + locked + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  LoadFirstPicture();
  const WorkspaceSnapshot before(ws);
  port.passwordAnswers = {"nope", std::nullopt};
  LoadFile(locked);
  EXPECT_EQ(port.passwordAsks, (std::vector<bool>{false, true}));
  EXPECT_TRUE(port.pdfPageDialogs.empty());
  before.ExpectUnchanged();

  port.passwordAsks.clear();
  port.passwordAnswers = {"nope", "also wrong", "pw"};
  port.pdfPageAnswers.push_back(loader::PdfPageChoice{0, 72});
  LoadFile(locked);
  EXPECT_EQ(port.passwordAsks, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(ws.State().PicWidth, 200);
}

TEST_F(PdfLoadingTest, CancellingThePageOrTheRenderChangesNothing) {
  LoadFirstPicture();
  const WorkspaceSnapshot before(ws);
  const int replaced = port.pictureViewReplaced;
  LoadFile(TwoPages());  // no answer: the page dialog is cancelled
  EXPECT_EQ(port.pdfPageDialogs.size(), 1u);
  before.ExpectUnchanged();

  UseHelper({"--test-fault=hang@render"});
  port.cancelRenderAtWait = 2;  // the first wait is for the document's pages
  port.pdfPageAnswers.push_back(loader::PdfPageChoice{0, 72});
  LoadFile(TwoPages());
  EXPECT_EQ(port.renderWaits, 2);
  before.ExpectUnchanged();
  EXPECT_EQ(port.pictureViewReplaced, replaced);
  EXPECT_TRUE(port.messages.empty());
}

TEST_F(PdfLoadingTest, EveryFailureChangesNothingAndPassesItsMessageOn) {
  struct Case {
    const char* fault;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"crash@open", "PDF page could not be rendered: the renderer stopped unexpectedly"},
      {"kill@render", "PDF page could not be rendered: the renderer stopped unexpectedly"},
      {"exit@render", "PDF page could not be rendered: the renderer stopped unexpectedly"},
      {"oversize@render", "PDF page could not be rendered: the renderer stopped unexpectedly"},
      {"hang@render", "PDF page could not be rendered: it took longer than 1 seconds"},
  };
  LoadFirstPicture();
  const WorkspaceSnapshot before(ws);
  for (const Case& c : cases) {
    loader::LoadLimits limits = limits_;
    // Only the hang waits out its limit; a helper that fails ends the load by itself.
    if (c.fault == std::string("hang@render")) limits.pdf.renderLimit = testsupport::kShortLimit;
    limits.pdf.helperArguments = {std::string("--test-fault=") + c.fault};
    ws.SetLoadLimits(limits);
    port.pdfPageAnswers = {loader::PdfPageChoice{0, 72}};
    EXPECT_EQ(ErrorOf([&] { LoadFile(TwoPages()); }), c.message) << c.fault;
    before.ExpectUnchanged();
  }
  testsupport::WriteFileBytes(PathOf("junk.pdf"), {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n',
                                                   'j', 'u', 'n', 'k', '\n', 'x', 'x'});
  const std::string junk = ErrorOf([&] { LoadFile(PathOf("junk.pdf")); });
  EXPECT_EQ(junk.rfind("PDF document is not valid: ", 0), 0u) << junk;
  before.ExpectUnchanged();
}

TEST(PdfSignature, IsFoundWithinTheFirst1024Bytes) {
  auto file = [](std::size_t junk) {
    std::vector<std::uint8_t> bytes(junk, 'x');
    for (char c : std::string("%PDF-1.7\n")) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
  };
  EXPECT_TRUE(loader::IsPdf(file(0)));
  EXPECT_TRUE(loader::IsPdf(file(1019)));
  EXPECT_FALSE(loader::IsPdf(file(1020)));
  EXPECT_FALSE(loader::IsPdf(std::vector<std::uint8_t>{'%', 'P', 'D', 'F'}));
}

}  // namespace
