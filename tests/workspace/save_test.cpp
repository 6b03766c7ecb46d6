// Save: the suggested name, the page file at exactly the chosen path, and the page counter, also
// when the dialog is cancelled or the file cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/not_regular_files.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/page_file.h"
#include "workspace/workspace.h"

namespace {

class SaveTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // A picture 3 pixels wide gives 3 samples; the values are set as a scan would leave them.
  void LoadThreeSamples() {
    Load(gfx::Bitmap(3, 10, gfx::clWhite));
    ws.EditStateForTests([](workspace::WorkspaceState& s) {
      s.Values[1] = 0.5f;
      s.Values[2] = 0.253333f;
    });
  }
  void SaveAs(const std::string& path) {
    port.saveAnswers.push_back(path);
    ws.Save1Click();
  }
  static std::string ThreeSampleFile(const std::string& page) {
    return page + " \r\n3 \r\n0 \r\n0.5 \r\n0.253333 \r\n";
  }
};

TEST_F(SaveTest, WritesTheChosenPathAndMovesToTheNextPage) {
  LoadThreeSamples();
  const std::string path = PathOf("chosen name without extension");
  SaveAs(path);
  EXPECT_EQ(port.saveSuggestions, std::vector<std::string>{"Page1"});
  EXPECT_EQ(testsupport::ReadWholeFile(path), ThreeSampleFile("1"));
  EXPECT_EQ(port.upDown1, 2);

  // The same name again: replaced without a question, with the next page number.
  SaveAs(path);
  EXPECT_EQ(port.saveSuggestions, (std::vector<std::string>{"Page1", "Page2"}));
  EXPECT_EQ(testsupport::ReadWholeFile(path), ThreeSampleFile("2"));
  EXPECT_EQ(port.upDown1, 3);
}

TEST_F(SaveTest, UsesTheTypedPageNumberAndStopsAtTwoHundred) {
  struct Case {
    int page;
    int next;
  };
  for (const Case c : {Case{17, 18}, Case{199, 200}, Case{200, 200}}) {
    LoadThreeSamples();
    port.upDown1 = c.page;
    port.saveSuggestions.clear();
    const std::string path = PathOf("Page" + std::to_string(c.page) + ".ddp");
    SaveAs(path);
    EXPECT_EQ(port.saveSuggestions, std::vector<std::string>{"Page" + std::to_string(c.page)});
    EXPECT_EQ(testsupport::ReadWholeFile(path), ThreeSampleFile(std::to_string(c.page)));
    EXPECT_EQ(port.upDown1, c.next);
  }
}

TEST_F(SaveTest, CancelWritesNothingAndKeepsThePage) {
  LoadThreeSamples();
  port.upDown1 = 5;
  ws.Save1Click();  // the fake answers "cancelled"
  EXPECT_EQ(port.saveSuggestions, std::vector<std::string>{"Page5"});
  EXPECT_EQ(port.upDown1, 5);
}

TEST_F(SaveTest, DoesNothingWithoutSamples) {
  ws.Save1Click();  // before any load
  const std::string empty = PathOf("empty.bmp");
  testsupport::WriteFileBytes(empty, {});  // a file of length zero is the empty picture
  LoadFile(empty);
  ASSERT_TRUE(ws.State().PictureLoaded);
  ASSERT_EQ(ws.State().SampleCount, 0);
  ws.Save1Click();  // an empty picture
  EXPECT_TRUE(port.saveSuggestions.empty());
  EXPECT_EQ(port.upDown1, 1);
}

TEST_F(SaveTest, AFailedSaveReportsAndKeepsThePageForAnotherTry) {
  LoadThreeSamples();
  port.upDown1 = 7;
  const std::string missing = PathOf("missing folder/Page7");
  struct Case {
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {missing, "Cannot create file " + missing + ": " + std::strerror(ENOENT)},
  };
  // A FIFO without a reader, a socket, a device and a folder are refused at once.
  for (const testsupport::NotRegularFile& file : testsupport::MakeNotRegularFiles(PathOf("")))
    cases.push_back({file.path, "Cannot create file " + file.path + ": not a regular file"});
  for (const Case& c : cases) {
    port.saveAnswers.push_back(c.path);
    try {
      ws.Save1Click();
      ADD_FAILURE() << c.path << ": no error";
    } catch (const workspace::PageFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(port.upDown1, 7) << c.path;
  }

  // A full disk: the write fails after the first line.
  const std::string full = PathOf("full.ddp");
  const std::string seen = testsupport::InChildWithFileSizeLimit(4, [&] {
    port.saveAnswers.push_back(full);
    try {
      ws.Save1Click();
      return std::string("no error");
    } catch (const workspace::PageFileError& e) {
      return std::string(e.what()) + ", page " + std::to_string(port.upDown1);
    }
  });
  EXPECT_EQ(seen, "Cannot write file " + full + ": " + std::strerror(EFBIG) + ", page 7");
  EXPECT_EQ(testsupport::ReadWholeFile(full), "7 \r\n");

  const std::string good = PathOf("Page7");
  SaveAs(good);
  EXPECT_EQ(port.saveSuggestions.back(), "Page7");
  EXPECT_EQ(testsupport::ReadWholeFile(good), ThreeSampleFile("7"));
  EXPECT_EQ(port.upDown1, 8);
}

}  // namespace
