// Load Picture: the sampling grid, the fields a load sets and the ones it keeps, both views, a
// second load, and cancelled and failed loads that must change nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

#include <string>
#include <vector>

#include "gfx/error.h"
#include "gfx/pixel_memory.h"
#include "loader/picture_allocation.h"
#include "tests/support/bmp_samples.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/png_writer.h"
#include "tests/workspace/loaded_workspace.h"

namespace {

using testsupport::LoadedWorkspaceTest;
using testsupport::PatternPicture;
using testsupport::SamePixels;
using testsupport::WorkspaceSnapshot;

struct GridCase {
  int picWidth;
  int stepX;
  int sampleCount;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << "width " << c.picWidth; }

class GridTest : public LoadedWorkspaceTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, WidthGivesStepAndSampleCount) {
  const GridCase c = GetParam();
  if (c.picWidth == 0) {
    // A file of length zero is the only way to a picture 0 pixels wide.
    const std::string path = PathOf("empty.bmp");
    testsupport::WriteFileBytes(path, {});
    LoadFile(path);
  } else {
    Load(gfx::Bitmap(c.picWidth, 1, gfx::clWhite));
  }
  EXPECT_EQ(ws.State().PicWidth, c.picWidth);
  EXPECT_EQ(ws.State().StepX, c.stepX);
  EXPECT_EQ(ws.State().SampleCount, c.sampleCount);
  EXPECT_LE(ws.State().SampleCount * ws.State().StepX, ws.State().PicWidth);
  EXPECT_EQ(ws.State().TopBorder.size(), static_cast<std::size_t>(c.picWidth));
  EXPECT_EQ(ws.State().BottomBorder.size(), static_cast<std::size_t>(c.picWidth));
}

INSTANTIATE_TEST_SUITE_P(Widths, GridTest,
                         ::testing::Values(GridCase{300, 1, 300}, GridCase{999, 1, 999},
                                           GridCase{1000, 2, 500}, GridCase{1499, 2, 749},
                                           GridCase{2500, 5, 500}, GridCase{0, 1, 0}));

TEST_F(LoadedWorkspaceTest, LoadSetsPictureGridViewsAndArraysAndKeepsTheRest) {
  // State a load must keep, or must reset, set away from the construction values.
  ws.EditStateForTests([](workspace::WorkspaceState& s) {
    s.PointerPos = {1, 0};
    s.TopLastX = 3;
    s.BottomLastX = 2;
    s.TopLastY = 7;
    s.BottomLastY = 9;
    s.TopDefined = true;
    s.BottomDefined = true;
    s.LineR = 1;
    s.LineG = 2;
    s.LineB = 3;
    s.Threshold = 1234;
    s.NeedBackground = true;
    s.NoColors = false;
    s.Values[5] = 2.5f;
    s.MapMode = true;
    s.Accum.Accumulate(3.0f);
    s.SrcTools.brushColour = gfx::clLime;
    s.SrcTools.penPos = {4, 4};
    s.DisplayTools.penWidth = 5;
    s.DisplayTools.penColour = gfx::clYellow;
  });
  const gfx::Canvas* const srcCanvas = &ws.SrcCanvas();
  const gfx::DisplayCanvas* const displayCanvas = &ws.DisplayCanvas();
  port.image1Client = {300, 200};
  port.trackBar1 = 200;  // FrameSize = PicHeight = 4: every picture pixel is a 32 x 32 block

  const gfx::Bitmap picture = PatternPicture(6, 4);
  Load(picture);

  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, picture));
  EXPECT_EQ(ws.State().PicWidth, 6);
  EXPECT_EQ(ws.State().PicHeight, 4);
  EXPECT_EQ(ws.State().ViewWidth, 300);
  EXPECT_EQ(ws.State().ViewHeight, 200);
  EXPECT_EQ(ws.State().StepX, 1);
  EXPECT_EQ(ws.State().SampleCount, 6);
  EXPECT_EQ(ws.State().TopBorder.size(), 6u);
  EXPECT_EQ(ws.State().BottomBorder.size(), 6u);
  EXPECT_EQ(ws.State().TopLastX, 0);
  EXPECT_EQ(ws.State().BottomLastX, 0);
  EXPECT_TRUE(ws.State().PictureLoaded);
  EXPECT_FALSE(ws.State().MapMode);
  EXPECT_EQ(ws.State().Accum.Mean(), 0.0L);

  EXPECT_EQ(ws.State().PointerPos, (gfx::Point{1, 0}));
  EXPECT_EQ(ws.State().TopLastY, 7);
  EXPECT_EQ(ws.State().BottomLastY, 9);
  EXPECT_TRUE(ws.State().TopDefined);
  EXPECT_TRUE(ws.State().BottomDefined);
  EXPECT_EQ(ws.State().LineR, 1);
  EXPECT_EQ(ws.State().LineG, 2);
  EXPECT_EQ(ws.State().LineB, 3);
  EXPECT_EQ(ws.State().Threshold, 1234);
  EXPECT_TRUE(ws.State().NeedBackground);
  EXPECT_FALSE(ws.State().NoColors);
  EXPECT_EQ(ws.State().Values[5], 2.5f);

  EXPECT_TRUE(SamePixels(ws.State().DisplayCopy, picture));
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, testsupport::EnlargedSquare(picture, 1, 0, 4)));
  EXPECT_EQ(port.pictureViewReplaced, 1);
  EXPECT_EQ(port.pointerFrameChanges, 1);
  EXPECT_EQ(port.pictureViewShows, &ws.State().DisplayCopy);
  EXPECT_EQ(port.pointerFrameShows, &ws.State().FramePicture);

  // The canvases are the same objects, drawing on the new pictures with a new canvas's state.
  ASSERT_EQ(&ws.SrcCanvas(), srcCanvas);
  ASSERT_EQ(&ws.DisplayCanvas(), displayCanvas);
  EXPECT_EQ(&ws.SrcCanvas().Target(), &ws.State().SrcBitmap);
  EXPECT_EQ(&ws.DisplayCanvas().Target(), &ws.State().DisplayCopy);
  const auto expectFresh = [](const auto& canvas) {
    EXPECT_EQ(canvas.BrushColour(), gfx::clWhite);
    EXPECT_EQ(canvas.PenColour(), gfx::clBlack);
    EXPECT_EQ(canvas.PenWidth(), 1);
    EXPECT_EQ(canvas.PenPos(), (gfx::Point{0, 0}));
  };
  expectFresh(*srcCanvas);
  expectFresh(*displayCanvas);

  // The display copy is a picture of its own: drawing on it leaves SrcBitmap alone.
  ws.EditStateForTests([](workspace::WorkspaceState& s) {
    gfx::DisplayCanvas(s.DisplayCopy, s.DisplayTools).Rectangle(0, 0, 6, 4);
  });
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, picture));
}

TEST_F(LoadedWorkspaceTest, ZeroLengthFileLoadsAnEmptyPicture) {
  const std::string path = PathOf("empty.bmp");
  testsupport::WriteFileBytes(path, {});
  const gfx::Bitmap whiteFrame = ws.State().FramePicture;
  LoadFile(path);

  EXPECT_TRUE(ws.State().PictureLoaded);
  EXPECT_TRUE(ws.State().SrcBitmap.Empty());
  EXPECT_TRUE(ws.State().DisplayCopy.Empty());
  EXPECT_EQ(ws.State().PicWidth, 0);
  EXPECT_EQ(ws.State().PicHeight, 0);
  EXPECT_EQ(ws.State().StepX, 1);
  EXPECT_EQ(ws.State().SampleCount, 0);
  EXPECT_TRUE(ws.State().TopBorder.empty());
  EXPECT_TRUE(ws.State().BottomBorder.empty());
  // FrameSize is 0, so the frame keeps its white picture.
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, whiteFrame));
  EXPECT_EQ(port.pictureViewReplaced, 1);
}

TEST_F(LoadedWorkspaceTest, SecondLoadKeepsPointerAndShowsThatSquareOfTheNewPicture) {
  port.image1Client = {16, 16};
  port.trackBar1 = 50;
  Load(PatternPicture(16, 16));  // FrameSize 4
  PlacePointer(4, 8);
  ASSERT_EQ(ws.State().PointerPos, (gfx::Point{4, 8}));
  ws.EditStateForTests([](workspace::WorkspaceState& s) {
    s.MapMode = true;
    s.TopLastX = 9;
  });

  port.image1Client = {40, 20};
  gfx::Bitmap second = PatternPicture(32, 32);  // FrameSize 8
  second.SetPixel(4, 8, gfx::clLime);           // unlike any pixel of the first picture
  Load(second);

  EXPECT_EQ(ws.State().PointerPos, (gfx::Point{4, 8}));
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, second));
  EXPECT_TRUE(SamePixels(ws.State().DisplayCopy, second));
  EXPECT_TRUE(SamePixels(ws.State().FramePicture, testsupport::EnlargedSquare(second, 4, 8, 8)));
  EXPECT_EQ(ws.State().TopBorder.size(), 32u);
  EXPECT_EQ(ws.State().BottomBorder.size(), 32u);
  EXPECT_EQ(ws.State().ViewWidth, 40);
  EXPECT_EQ(ws.State().ViewHeight, 20);
  EXPECT_EQ(ws.State().TopLastX, 0);
  EXPECT_FALSE(ws.State().MapMode);
  EXPECT_EQ(port.pictureViewReplaced, 2);
}

// A loaded picture with state of its own, so that a later command can be shown to keep it all.
class LoadedPictureTest : public LoadedWorkspaceTest {
 protected:
  LoadedPictureTest() {
    port.image1Client = {8, 8};
    port.trackBar1 = 100;  // FrameSize 4
    Load(picture_);
    PlacePointer(2, 3);
    ws.EditStateForTests([](workspace::WorkspaceState& s) {
      for (int i = 0; i < 8; ++i) {
        s.TopBorder[i] = i;
        s.BottomBorder[i] = 10 + i;
      }
      s.MapMode = true;
      s.TopLastX = 5;
      s.BottomLastX = 6;
      gfx::DisplayCanvas overlay(s.DisplayCopy, s.DisplayTools);
      overlay.MoveTo(0, 0);
      overlay.LineTo(7, 7);  // an overlay on the view
    });
  }

  // Loads `path`, expects the load to fail with `expected`, and the workspace, both views and
  // the picture in use to be as they were.
  void ExpectFailedLoadChangesNothing(const std::string& path, const std::string& expected) {
    const WorkspaceSnapshot before(ws);
    const int replaced = port.pictureViewReplaced;
    const int frameChanges = port.pointerFrameChanges;
    port.image1Client = {100, 100};

    try {
      LoadFile(path);
      FAIL() << "the load did not fail";
    } catch (const gfx::GraphicsError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }

    before.ExpectUnchanged();
    EXPECT_EQ(port.pictureViewReplaced, replaced);
    EXPECT_EQ(port.pointerFrameChanges, frameChanges);
    EXPECT_EQ(port.openedFiles.size(), 1u);  // only the picture loaded before

    // The previous picture is still in use: the pointer frame magnifies it.
    PlacePointer(5, 1);
    EXPECT_TRUE(
        SamePixels(ws.State().FramePicture, testsupport::EnlargedSquare(picture_, 5, 1, 4)));
  }

  const gfx::Bitmap picture_ = PatternPicture(8, 8);
};

TEST_F(LoadedPictureTest, CancelledDialogChangesNothing) {
  const WorkspaceSnapshot before(ws);
  const int replaced = port.pictureViewReplaced;
  const int frameChanges = port.pointerFrameChanges;
  port.image1Client = {100, 100};

  ws.N2Click();  // the empty answer queue cancels

  EXPECT_EQ(port.openDialogRuns, 2);
  EXPECT_EQ(port.openedFiles.size(), 1u);
  before.ExpectUnchanged();
  EXPECT_EQ(port.pictureViewReplaced, replaced);
  EXPECT_EQ(port.pointerFrameChanges, frameChanges);
}

TEST_F(LoadedWorkspaceTest, OpeningAPathLoadsAsTheDialogDoesAndReportsThePath) {
  const std::string first = WriteBmp("first.bmp", PatternPicture(8, 8));
  const std::string second = WriteBmp("second.bmp", PatternPicture(5, 3));
  testsupport::FakeWindowPort dialogPort;
  dialogPort.openAnswers = {first, second};
  workspace::Workspace throughDialog(dialogPort);
  for (int i = 0; i < 2; ++i) throughDialog.N2Click();

  ws.OpenPicture(first);
  ws.OpenPicture(second);

  EXPECT_EQ(port.openDialogRuns, 0);
  EXPECT_EQ(ws.State(), throughDialog.State());
  EXPECT_EQ(port.openedFiles, (std::vector<std::string>{first, second}));
  EXPECT_EQ(dialogPort.openedFiles, port.openedFiles);
}

struct FailedLoadCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // the file's contents; unused when it is not written
  bool writeFile;
  const char* message;  // empty: "Cannot open file " followed by the path
};
void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.name; }

class FailedLoadTest : public LoadedPictureTest,
                       public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoadTest, ChangesNothingAndPassesTheErrorOn) {
  const FailedLoadCase& c = GetParam();
  const std::string path = c.writeFile ? PathOf("bad.bmp") : PathOf("no-such-folder/bad.bmp");
  if (c.writeFile) testsupport::WriteFileBytes(path, c.bytes);
  ExpectFailedLoadChangesNothing(path, *c.message ? c.message : "Cannot open file " + path);
}

// Files that report a length of 0 and are not empty: their text, or a read that fails. The
// picture, its borders and its scan stay.
TEST_F(LoadedPictureTest, AProcFileThatReportsLengthZeroChangesNothing) {
  ws.EditStateForTests([](workspace::WorkspaceState& s) {
    s.TopDefined = s.BottomDefined = true;
    s.NoColors = false;
  });
  ws.Scan1Click();
  ASSERT_TRUE(ws.State().ScannedSinceLoad);
  ExpectFailedLoadChangesNothing("/proc/self/status", "Bitmap image is not valid");
  ExpectFailedLoadChangesNothing("/proc/self/mem", "Stream read error");
}

std::vector<std::uint8_t> WithoutSignature() {
  std::vector<std::uint8_t> bytes = testsupport::EncodeBmp24(PatternPicture(2, 2));
  bytes[0] = 'X';
  return bytes;
}

std::vector<std::uint8_t> FirstHalf(std::vector<std::uint8_t> file) {
  file.resize(file.size() / 2);
  return file;
}

std::vector<std::uint8_t> PngWithBadChecksum() {
  std::vector<std::uint8_t> file =
      testsupport::EncodePng(testsupport::SamplePngPicture(9, 8, testsupport::PngColour::kRgb, 8));
  file[20] ^= 1;  // inside IHDR
  return file;
}

std::vector<std::uint8_t> JpegOfUnsupportedProcess() {
  std::vector<std::uint8_t> file = testsupport::EncodeJpeg(PatternPicture(9, 8), {});
  for (std::size_t i = 2; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 1] = 0xC3;
      break;
    }
  }
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedLoadTest,
    ::testing::Values(
        FailedLoadCase{"Missing", {}, false, ""},
        FailedLoadCase{"ShorterThanHeader", {'B', 'M', 0, 0, 0}, true, "Stream read error"},
        FailedLoadCase{"NoSignature", WithoutSignature(), true, "Bitmap image is not valid"},
        FailedLoadCase{"PngCutShort",
                       FirstHalf(testsupport::EncodePng(testsupport::SamplePngPicture(
                           9, 8, testsupport::PngColour::kRgbAlpha, 16))),
                       true, "Stream read error"},
        FailedLoadCase{"PngDamaged", PngWithBadChecksum(), true,
                       "PNG image is not valid: invalid chunk checksum"},
        FailedLoadCase{"JpegCutShort", FirstHalf(testsupport::EncodeJpeg(PatternPicture(9, 8), {})),
                       true, "Stream read error"},
        FailedLoadCase{"JpegDamaged", JpegOfUnsupportedProcess(), true,
                       "JPEG image is not valid: Unsupported JPEG process: SOF type 0xc3"}),
    [](const ::testing::TestParamInfo<FailedLoadCase>& info) { return info.param.name; });

TEST_F(LoadedPictureTest, PictureBeyondTheAvailableMemoryChangesNothing) {
  const gfx::Bitmap bigger = PatternPicture(9, 8);
  const std::uint64_t needed = loader::LoadedPictureBytes(bigger.Width(), bigger.Height());
  ws.SetLoadLimits({loader::kDefaultPixelLimit, [needed] { return needed - 1; }});
  const WorkspaceSnapshot before(ws);
  const int replaced = port.pictureViewReplaced;

  EXPECT_EQ(testsupport::ErrorOf([&] { Load(bigger); }), "Out of memory");

  before.ExpectUnchanged();
  EXPECT_EQ(port.pictureViewReplaced, replaced);
  ws.SetLoadLimits({loader::kDefaultPixelLimit, [needed] { return needed; }});
  Load(bigger);
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, bigger));
}

// Every load decodes into memory of its own, the loads of pages of one size too: no pixels of an
// earlier picture are kept for it, so without memory for the new picture a load fails and leaves
// the current one; a load after a failed one gives its own pixels, none of the failed decode's.
TEST_F(LoadedPictureTest, EveryLoadNeedsNewMemoryAndALoadAfterAFailedOneGivesItsOwnPixels) {
  const auto withMemory = [this](std::uint64_t bytes) {
    ws.SetLoadLimits({loader::kDefaultPixelLimit, [bytes] { return bytes; }});
  };
  const gfx::Bitmap yellow(8, 8, gfx::clYellow);
  const gfx::Bitmap lime(8, 8, gfx::clLime);
  Load(yellow);
  Load(lime);
  withMemory(0);
  EXPECT_EQ(testsupport::ErrorOf([&] { Load(yellow); }), "Out of memory");
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, lime));

  // Large enough for pixels in a mapping of their own.
  constexpr int kSide = 600;
  withMemory(loader::LoadedPictureBytes(kSide, kSide));
  const std::string cut = PathOf("cut.bmp");
  testsupport::WriteFileBytes(cut,
                              FirstHalf(testsupport::EncodeBmp24(PatternPicture(kSide, kSide))));
  const WorkspaceSnapshot before(ws);
  EXPECT_EQ(testsupport::ErrorOf([&] { LoadFile(cut); }), "Stream read error");
  before.ExpectUnchanged();

  const gfx::Bitmap pattern = PatternPicture(kSide, kSide);
  Load(pattern);
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, pattern));
  Load(yellow);
  EXPECT_TRUE(SamePixels(ws.State().SrcBitmap, yellow));
}

// Large enough for the replaced picture to be unmapped on a thread of its own.
TEST_F(LoadedWorkspaceTest, ALoadAfterALoadGivesTheFirstPicturesMemoryBack) {
  constexpr int kSide = 2048;
  const std::size_t before = gfx::MappedPixelBytes();
  Load(gfx::Bitmap(kSide, kSide, gfx::clYellow));
  Load(gfx::Bitmap(kSide, kSide / 2, gfx::clLime));
  gfx::WaitForUnmappedPixels();
  EXPECT_EQ(gfx::MappedPixelBytes() - before, std::size_t{4} * kSide * (kSide / 2));
  EXPECT_EQ(ws.State().SrcBitmap.Pixel(kSide - 1, kSide / 2 - 1), gfx::clLime);
}

TEST_F(LoadedWorkspaceTest, FailedFirstLoadLeavesTheConstructionState) {
  const WorkspaceSnapshot before(ws);
  EXPECT_THROW(LoadFile(PathOf("no-such-folder/bad.bmp")), gfx::GraphicsError);
  before.ExpectUnchanged();
  EXPECT_FALSE(ws.State().PictureLoaded);
  EXPECT_EQ(port.pictureViewReplaced, 0);
}

}  // namespace
