// Closing the window with unsaved samples: which sequences of commands leave samples that a quit
// would lose (and so ask), what the question says, and that only Quit lets the window close.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/workspace/loaded_workspace.h"

namespace {

// The exact text of the close question; each case that asks must have recorded it once, word for
// word.
constexpr char kQuestion[] = "The scanned samples are not saved. Quit anyway?";

using Steps = std::function<void(testsupport::LoadedWorkspaceTest&)>;

// One parameter: a sequence name that Run recognises, and whether closing after that sequence must
// ask.
struct CloseCase {
  const char* name;
  // True when the sequence leaves samples that a quit would lose.
  bool asks;
};
// Lets gtest print the case by its name in test names and failure messages.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseQueryTest : public testsupport::LoadedWorkspaceTest,
                       public ::testing::WithParamInterface<CloseCase> {
 protected:
  // Runs the named sequence of commands on a fresh workspace.
  void Run(const std::string& name) {
    // A white page loaded but never scanned, so there is nothing to lose.
    if (name == "nothing scanned") {
      Load(gfx::Bitmap(6, 10, gfx::clWhite));
    } else if (name == "scanned") {
      LoadAndScan();
    } else if (name == "scanned, save cancelled") {
      LoadAndScan();
      // No path is queued in saveAnswers; the case expects the samples to stay unsaved.
      ws.Save1Click();
    } else if (name == "scanned and saved") {
      LoadAndScan();
      port.saveAnswers.push_back(PathOf("page.ddp"));
      ws.Save1Click();
    } else if (name == "scanned, save failed") {
      LoadAndScan();
      // The folder does not exist, so the save throws and the samples stay unsaved.
      port.saveAnswers.push_back(PathOf("no-such-folder/page.ddp"));
      EXPECT_ANY_THROW(ws.Save1Click());
    } else if (name == "scanned and exported") {
      LoadAndScan();
      port.exportAnswers.push_back(PathOf("page.csv"));
      ws.ExportCsv1Click();
    } else if (name == "scanned, export cancelled") {
      LoadAndScan();
      ws.ExportCsv1Click();
    } else if (name == "scanned and copied") {
      LoadAndScan();
      // Copying the table counts like a save: the table below expects no question afterwards.
      ws.Copy1Click();
    } else if (name == "saved, then scanned again") {
      LoadAndScan();
      port.saveAnswers.push_back(PathOf("page.ddp"));
      ws.Save1Click();
      // The scan after the save makes new samples that are not saved yet.
      ws.Scan1Click();
    } else if (name == "scanned, then the next page loaded") {
      LoadAndScan();
      // Loading the next page discards the scanned samples, so a close no longer asks.
      Load(gfx::Bitmap(6, 10, gfx::clWhite));
    } else if (name == "scanned, next load failed") {
      LoadAndScan();
      // The open fails and throws, which leaves the earlier scan in place, so a close still asks.
      port.openAnswers.push_back(PathOf("missing.bmp"));
      EXPECT_ANY_THROW(ws.N2Click());
    } else if (name == "empty picture scanned") {
      const std::string path = PathOf("empty.bmp");
      testsupport::WriteFileBytes(path, {});
      LoadFile(path);
      ws.Grid1Click();
      ws.Image1MouseDown(workspace::MouseButton::Left, workspace::ShiftState{}, 1, 1);
      ws.Image1MouseDown(workspace::MouseButton::Left, workspace::ShiftState{true, false, false}, 1,
                         5);
      ws.Image2MouseUp(workspace::MouseButton::Left, workspace::ShiftState{}, 1, 1);
      ws.Image2MouseUp(workspace::MouseButton::Right, workspace::ShiftState{}, 1, 1);
      // The empty file still lets the scan set ScannedSinceLoad, yet the case expects no question,
      // so that flag alone does not make the close ask.
      ws.Scan1Click();
      ASSERT_TRUE(ws.State().ScannedSinceLoad);
    } else {
      // An unknown name fails the test, so a misspelt case cannot pass without running any
      // commands.
      FAIL() << "no such case: " << name;
    }
  }
};

TEST_P(CloseQueryTest, AsksOnlyWhileScannedSamplesWouldBeLost) {
  const CloseCase c = GetParam();
  Run(c.name);
  // The fake answers No. FormCloseQuery returns whether the window may close, so it returns true
  // only when no question was asked.
  port.quitAnswers.push_back(false);
  EXPECT_EQ(ws.FormCloseQuery(), !c.asks);
  if (c.asks) {
    ASSERT_EQ(port.quitQuestions.size(), 1u);
    EXPECT_EQ(port.quitQuestions[0], kQuestion);
  } else {
    EXPECT_TRUE(port.quitQuestions.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, CloseQueryTest,
                         ::testing::Values(CloseCase{"nothing scanned", false},
                                           CloseCase{"scanned", true},
                                           CloseCase{"scanned, save cancelled", true},
                                           CloseCase{"scanned and saved", false},
                                           CloseCase{"scanned, save failed", true},
                                           CloseCase{"scanned and exported", false},
                                           CloseCase{"scanned, export cancelled", true},
                                           CloseCase{"scanned and copied", false},
                                           CloseCase{"saved, then scanned again", true},
                                           CloseCase{"scanned, then the next page loaded", false},
                                           CloseCase{"scanned, next load failed", true},
                                           CloseCase{"empty picture scanned", false}));

TEST_F(CloseQueryTest, QuitClosesAndCancelKeepsTheSamplesUnsaved) {
  LoadAndScan();
  // The first close is refused and the second is allowed.
  port.quitAnswers = {false, true};
  const testsupport::WorkspaceSnapshot before(ws);
  EXPECT_FALSE(ws.FormCloseQuery());
  // A refused close changes nothing in the workspace state.
  before.ExpectUnchanged();
  EXPECT_TRUE(ws.FormCloseQuery());
  // The second close asks again: the refused close did not count as handling the unsaved samples.
  EXPECT_EQ(port.quitQuestions.size(), 2u);
}

}  // namespace
