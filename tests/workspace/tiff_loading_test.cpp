// Load Picture with TIFF files: a page chosen through the port, a cancelled choice, and failed
// loads, each leaving the workspace and the page counter as the rules say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/error.h"
#include "tests/support/bmp_samples.h"
#include "tests/support/tiff_samples.h"
#include "tests/support/tiff_writer.h"
#include "tests/workspace/loaded_workspace.h"

namespace {

using testsupport::LoadedWorkspaceTest;
using testsupport::PatternPicture;
using testsupport::TiffPicture;
using testsupport::WorkspaceSnapshot;

// An 8-bit RGB page showing the pattern picture of its size.
TiffPicture PatternPage(int w, int h) { return testsupport::RgbTiffPage(PatternPicture(w, h)); }

// Starts each test from a loaded 8 x 8 picture with MapMode on and the page counter at 7, so a
// test can see which of these a TIFF load resets and which it keeps.
class TiffLoadTest : public LoadedWorkspaceTest {
 protected:
  TiffLoadTest() {
    port.image1Client = {8, 8};
    Load(PatternPicture(8, 8));
    ws.EditStateForTests([](workspace::WorkspaceState& s) { s.MapMode = true; });
    port.upDown1 = 7;
  }
  // Every call writes to the same path, so a later call replaces the file an earlier one wrote.
  std::string WriteTiff(const std::vector<TiffPicture>& pages) {
    const std::string path = PathOf("pages.tif");
    testsupport::WriteFileBytes(path, testsupport::EncodeTiff(pages));
    return path;
  }
};

TEST_F(TiffLoadTest, TheChosenPageIsLoadedAndThePageCounterKept) {
  // The answer is a zero-based page index: 1 picks the second page, the 9 x 6 one the assertions
  // expect.
  port.pageAnswers.push_back(1);
  LoadFile(WriteTiff({PatternPage(5, 4), PatternPage(9, 6), PatternPage(3, 3)}));
  ASSERT_EQ(port.pageChoices.size(), 1u);
  // The choice offered lists every page in the file, three here.
  EXPECT_EQ(port.pageChoices[0].size(), 3u);
  EXPECT_TRUE(testsupport::SamePixels(ws.State().SrcBitmap, PatternPicture(9, 6)));
  EXPECT_EQ(ws.State().PicWidth, 9);
  EXPECT_FALSE(ws.State().MapMode);
  EXPECT_EQ(port.upDown1, 7);
}

TEST_F(TiffLoadTest, ACancelledChoiceChangesNothing) {
  const WorkspaceSnapshot before(ws);
  // Kept so the test can show that a cancelled choice never replaces the picture view.
  const int replaced = port.pictureViewReplaced;
  LoadFile(WriteTiff({PatternPage(5, 4), PatternPage(9, 6)}));  // no answer: cancel
  EXPECT_EQ(port.pageChoices.size(), 1u);
  EXPECT_EQ(port.openedFiles.size(), 1u);  // only the picture loaded before
  before.ExpectUnchanged();
  EXPECT_EQ(port.pictureViewReplaced, replaced);
  EXPECT_EQ(port.upDown1, 7);
}

TEST_F(TiffLoadTest, AFailedLoadChangesNothing) {
  TiffPicture unsupported = PatternPage(9, 6);
  // Only the compression tag changes, so the pixels stay valid and the expected error names that
  // compression alone.
  unsupported.compression = COMPRESSION_ZSTD;
  std::vector<std::uint8_t> cut = testsupport::EncodeTiff({PatternPage(9, 6)});
  // Halving the encoded bytes gives a file that ends partway through its data.
  cut.resize(cut.size() / 2);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"unsupported compression", testsupport::EncodeTiff({unsupported}),
       "TIFF image is not valid: compression 50000 is not supported"},
      {"cut short", cut, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same file and takes its own snapshot, so a case is checked against
    // the state just before it.
    const std::string path = PathOf("bad.tif");
    testsupport::WriteFileBytes(path, c.file);
    const WorkspaceSnapshot before(ws);
    const int replaced = port.pictureViewReplaced;
    const std::string error = testsupport::ErrorOf([&] { LoadFile(path); });
    // A case with no exact error text only requires that the load does not report "loaded".
    if (c.error.empty()) {
      EXPECT_NE(error, "loaded");
    } else {
      EXPECT_EQ(error, c.error);
    }
    before.ExpectUnchanged();
    EXPECT_EQ(port.pictureViewReplaced, replaced);
  }
}

}  // namespace
