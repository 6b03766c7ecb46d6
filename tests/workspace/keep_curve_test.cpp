// Keep Curve: the kept curves, the one table Export CSV and Copy write of them and the last scan,
// the lines handed to the view, and what clears them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/kept_curve.h"

namespace {

using workspace::AxisRow;
using workspace::MouseButton;
using workspace::ShiftState;

constexpr gfx::Colour kBlue = gfx::MakeColour(20, 40, 200);
constexpr gfx::Colour kRed = gfx::MakeColour(200, 30, 30);
// The rows the table gives for pixels of rows 3 and 7 of a picture 10 high (10 * (1 - v) from
// the float samples 0.7 and 0.3), and their y once y = 10 - row.
constexpr const char* kRow3 = "3.0000001192092896";
constexpr const char* kRow7 = "6.9999998807907104";

class KeepCurveTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // 20 x 10, shown 1:1: a blue line along row 3 with a gap at column 9, a red one along row 7.
  void LoadTwoCurves() {
    gfx::Bitmap page(20, 10, gfx::clWhite);
    for (int x = 0; x < 20; ++x) {
      if (x != 9) page.SetPixel(x, 3, kBlue);
      page.SetPixel(x, 7, kRed);
    }
    port.image1Client = {20, 10};
    Load(page);
  }
  // Picks `ink`, draws a band from row `top` to row `bottom` over columns `left` to `right` and
  // scans.
  void ScanBand(gfx::Colour ink, int left, int right, int top, int bottom) {
    CalibrateInk(ink);
    ws.Grid1Click();
    for (const int x : {left, right}) {
      ws.Image1PixelMouseDown(MouseButton::Left, ShiftState{}, {x, top});
      ws.Image1PixelMouseDown(MouseButton::Left, {true, false, false}, {x, bottom});
    }
    ws.Scan1Click();
  }
  void ScanBlue() { ScanBand(kBlue, 2, 12, 1, 5); }
  void ScanRed() { ScanBand(kRed, 15, 17, 5, 9); }
  std::string Copied() {
    ws.Copy1Click();
    return port.clipboard.value_or("(nothing)");
  }
};

// Lines "curve<tab>column<tab>row" of `curve` for each of `columns`.
std::string Lines(int curve, std::vector<int> columns, const char* row) {
  std::string lines;
  for (const int c : columns)
    lines += std::to_string(curve) + "\t" + std::to_string(c) + "\t" + row + "\n";
  return lines;
}

const std::vector<int> kBlueColumns = {2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
const std::vector<int> kRedColumns = {15, 16, 17};

TEST_F(KeepCurveTest, KeptCurvesAndALaterScanMakeOneNumberedTable) {
  LoadTwoCurves();
  ScanBlue();
  ws.KeepCurve1Click();
  // Kept alone: the scan is curve 1, not written twice.
  EXPECT_EQ(Copied(), "curve\tcolumn\trow\n" + Lines(1, kBlueColumns, kRow3));

  ScanRed();
  const std::string both =
      "curve\tcolumn\trow\n" + Lines(1, kBlueColumns, kRow3) + Lines(2, kRedColumns, kRow7);
  EXPECT_EQ(Copied(), both);
  ws.KeepCurve1Click();
  EXPECT_EQ(Copied(), both);

  // A third scan, not kept, follows the kept ones.
  ScanBlue();
  EXPECT_EQ(Copied(), both + Lines(3, kBlueColumns, kRow3));
  EXPECT_TRUE(port.messages.empty());

  // In the axes' units, x = column and y = 10 - row, in the file as in the clipboard.
  for (const auto& [row, pixel, value] : {std::tuple{AxisRow::X1, gfx::Point{0, 9}, "0"},
                                          {AxisRow::X2, {10, 9}, "10"},
                                          {AxisRow::Y1, {0, 9}, "1"},
                                          {AxisRow::Y2, {0, 0}, "10"}}) {
    ws.AxesPickClick(row);
    ws.AxesPickOnView(pixel);
    ws.AxesValueChange(row, value);
  }
  const std::string path = PathOf("curves.csv");
  port.exportAnswers.push_back(path);
  ws.ExportCsv1Click();
  const std::string file = testsupport::ReadWholeFile(path);
  EXPECT_EQ(file.substr(0, file.find('\n', 20) + 1), "curve,x,y\n1,2,6.9999998807907104\n");
  EXPECT_NE(file.find("\n2,15,3.0000001192092896\n"), std::string::npos);
  EXPECT_EQ(file.find('\t'), std::string::npos);
}

TEST_F(KeepCurveTest, KeepsNothingWithoutANewScan) {
  ws.KeepCurve1Click();  // nothing loaded
  LoadTwoCurves();
  ws.KeepCurve1Click();  // nothing scanned
  ScanBlue();
  ws.KeepCurve1Click();
  const testsupport::WorkspaceSnapshot kept(ws);
  ws.KeepCurve1Click();  // kept already
  kept.ExpectUnchanged();
  EXPECT_EQ(port.messages, std::vector<std::string>(3, "Scan the curve first"));
}

TEST_F(KeepCurveTest, TheViewDrawsTheKeptCurvesUntilTheNextLoad) {
  LoadTwoCurves();
  ScanBlue();
  ws.KeepCurve1Click();
  ScanRed();
  ws.KeepCurve1Click();
  // Drawn at the rows the scanned curve takes (10 * (1 - v) truncated), each in its line colour;
  // the blue line's gap at column 9 breaks it.
  const std::vector<workspace::CurveLine> lines = {
      {kBlue, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}}},
      {kBlue, {{10, 3}, {11, 3}, {12, 3}}},
      {kRed, {{15, 6}, {16, 6}, {17, 6}}}};
  EXPECT_EQ(port.keptCurveLines, lines);
  ASSERT_EQ(ws.State().KeptCurves.size(), 2u);
  EXPECT_EQ(ws.State().KeptCurves[1].Colour, kRed);

  // New Map, Erase and Scan keep them.
  ws.Erase1Click();
  ScanBlue();
  EXPECT_EQ(ws.State().KeptCurves.size(), 2u);
  EXPECT_EQ(port.keptCurveLines, lines);

  // A load clears them, and the table is the one of a single scan again.
  LoadTwoCurves();
  EXPECT_TRUE(ws.State().KeptCurves.empty());
  EXPECT_TRUE(port.keptCurveLines.empty());
  ScanBlue();
  EXPECT_EQ(Copied().substr(0, 11), "column\trow\n");
}

// What the scan took is what is kept and exported: the next curve's colour and band, begun
// before Keep Curve, change neither the kept colour nor the span.
TEST_F(KeepCurveTest, PicksForTheNextCurveBeforeKeepCurveChangeNothingOfTheScan) {
  LoadTwoCurves();
  ScanBlue();
  CalibrateInk(kRed);
  ws.Grid1Click();
  ws.Image1PixelMouseDown(MouseButton::Left, ShiftState{}, {15, 5});
  ws.Image1PixelMouseDown(MouseButton::Left, ShiftState{}, {17, 5});
  EXPECT_EQ(
      Copied(), "column\trow\n" + [] {
        std::string lines;
        for (const int c : kBlueColumns) lines += std::to_string(c) + "\t" + kRow3 + "\n";
        return lines;
      }());
  ws.KeepCurve1Click();
  ASSERT_EQ(ws.State().KeptCurves.size(), 1u);
  EXPECT_EQ(ws.State().KeptCurves[0].Colour, kBlue);
  EXPECT_EQ(Copied(), "curve\tcolumn\trow\n" + Lines(1, kBlueColumns, kRow3));
}

}  // namespace
