// The exported span: Export CSV and Copy write only the samples whose columns both borders were
// drawn over, whatever the first point fills back and the scan completes, while the page file
// keeps every sample.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "tests/workspace/loaded_workspace.h"

namespace {

using workspace::MouseButton;
using workspace::ShiftState;

constexpr gfx::Colour kInk = gfx::MakeColour(20, 40, 200);

class SampleSpanTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // A picture `width` wide and 10 high, shown 1:1, with a line of ink along row 5 and the
  // colours picked for it.
  void LoadLine(int width) {
    gfx::Bitmap page(width, 10, gfx::clWhite);
    for (int x = 0; x < width; ++x) page.SetPixel(x, 5, kInk);
    port.image1Client = {width, 10};
    Load(page);
    CalibrateInk(kInk);
  }
  void Top(int x) { ws.Image1PixelMouseDown(MouseButton::Left, ShiftState{}, {x, 1}); }
  void Bottom(int x) { ws.Image1PixelMouseDown(MouseButton::Left, {true, false, false}, {x, 8}); }
  // The columns of the exported table's lines, in order.
  std::vector<int> ExportedColumns() {
    ws.Copy1Click();
    EXPECT_TRUE(port.messages.empty());
    std::istringstream lines(port.clipboard.value_or(""));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "column\trow");
    std::vector<int> columns;
    while (std::getline(lines, line)) columns.push_back(std::stoi(line));
    return columns;
  }
};

std::vector<int> Columns(int first, int last, int step = 1) {
  std::vector<int> columns;
  for (int c = first; c <= last; c += step) columns.push_back(c);
  return columns;
}

TEST_F(SampleSpanTest, TakesTheColumnsBothBordersWereDrawnOver) {
  struct Case {
    const char* what;
    int width;
    std::vector<int> top;
    std::vector<int> bottom;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {"neither the fill back to column 0 nor the completion to the right edge",
       20,
       {5, 15},
       {5, 15},
       Columns(5, 15)},
      {"the borders' spans differ: where both were drawn", 20, {2, 12}, {6, 17}, Columns(6, 12)},
      {"a point left of the last ends the drawn columns there",
       20,
       {4, 16, 10},
       {4, 16},
       Columns(4, 10)},
      {"a point at column 0 is no point: the next starts afresh",
       20,
       {0, 3, 9},
       {3, 9},
       Columns(3, 9)},
      {"a point beyond the picture ends at its last column", 20, {5, 30}, {5, 30}, Columns(5, 19)},
      {"one point a border: its column alone", 20, {8}, {8}, Columns(8, 8)},
      {"borders drawn over different columns: nothing", 20, {2, 6}, {10, 15}, {}},
      {"every second column sampled: the samples within",
       1000,
       {3, 11},
       {3, 12},
       Columns(4, 10, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadLine(c.width);
    ws.Grid1Click();
    for (const int x : c.top) Top(x);
    for (const int x : c.bottom) Bottom(x);
    ws.Scan1Click();
    EXPECT_EQ(ExportedColumns(), c.columns);
    // The page file's samples stay every column's, the filled back and completed ones too.
    EXPECT_NE(ws.State().Values[1], 0.0f);
    EXPECT_NE(ws.State().Values[static_cast<std::size_t>(ws.State().SampleCount - 1)], 0.0f);
  }
}

TEST_F(SampleSpanTest, AScanAfterALoadWithoutNewPointsTakesEverySample) {
  // The borders then consist wholly of the rows their last points left, across the new picture;
  // the table is the whole one, as before a span was drawn.
  LoadLine(20);
  ws.Grid1Click();
  Top(5);
  Top(15);
  Bottom(5);
  Bottom(15);
  ws.Scan1Click();
  LoadLine(20);
  ws.Scan1Click();
  EXPECT_EQ(ExportedColumns(), Columns(1, 19));
}

}  // namespace
