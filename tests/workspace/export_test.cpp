// Export CSV and Copy: the bytes of the table for a small scanned page, in picture coordinates
// and in the axes' units, the clipboard's form of it, and every reason to refuse.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/colour.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/not_regular_files.h"
#include "tests/workspace/loaded_workspace.h"
#include "workspace/sample_table.h"
#include "workspace/text_file.h"

namespace {

using workspace::AxisRow;
using workspace::MouseButton;
using workspace::ShiftState;

class ExportTest : public testsupport::LoadedWorkspaceTest {
 protected:
  // Picks a row at picture pixel (x, y): the one-pixel pointer square placed there, the frame
  // clicked anywhere.
  void PickRow(AxisRow row, int x, int y, const char* value) {
    PlacePointer(2 * x, 2 * y);
    ws.AxesPickClick(row);
    ws.Image2MouseUp(MouseButton::Left, ShiftState{}, 100, 3);
    ws.AxesValueChange(row, value);
  }
  // x = column, y = 10 - row: the y axis at column 0, the x axis along the bottom row's lower
  // edge.
  void Calibrate() {
    PickRow(AxisRow::X1, 0, 9, "0");
    PickRow(AxisRow::X2, 5, 9, "5");
    PickRow(AxisRow::Y1, 0, 9, "1");
    PickRow(AxisRow::Y2, 0, 0, "10");
  }
  std::string Export() {
    const std::string path = PathOf("table.csv");
    port.exportAnswers.push_back(path);
    ws.ExportCsv1Click();
    return testsupport::ReadWholeFile(path);
  }
};

TEST_F(ExportTest, WritesPictureCoordinatesWhileNothingIsCalibrated) {
  LoadAndScan();
  ws.AxesLogClick(workspace::Axis::Y, true);  // a flag alone begins no calibration
  ws.AxesValueChange(AxisRow::X2, " \t ");    // nor do blanks alone
  // Rows are 10 * (1 - v) from the float samples; column 4 found nothing and has no line.
  EXPECT_EQ(Export(),
            "column,row\n"
            "1,3.0000001192092896\n"
            "2,4.4999998807907104\n"
            "3,5.999999940395355\n"
            "5,8.999999985098839\n");
  EXPECT_TRUE(port.messages.empty());
}

TEST_F(ExportTest, WritesTheAxesUnitsOnceCalibrated) {
  LoadAndScan();
  Calibrate();
  EXPECT_EQ(Export(),
            "x,y\n"
            "1,6.9999998807907104\n"
            "2,5.5000001192092896\n"
            "3,4.000000059604645\n"
            "5,1.0000000149011612\n");
}

TEST_F(ExportTest, CopiesTheTableTabSeparatedWithTheDesktopsSeparator) {
  LoadAndScan();
  Calibrate();
  port.decimalSeparator = ",";
  ws.Copy1Click();
  EXPECT_EQ(port.clipboard,
            "x\ty\n"
            "1\t6,9999998807907104\n"
            "2\t5,5000001192092896\n"
            "3\t4,000000059604645\n"
            "5\t1,0000000149011612\n");
  EXPECT_EQ(port.exportDialogRuns, 0);
}

TEST_F(ExportTest, RefusesWithTheReasonAndNoDialog) {
  // Before any load or scan.
  ws.ExportCsv1Click();
  ws.Copy1Click();
  EXPECT_EQ(port.messages,
            (std::vector<std::string>{"Scan the curve first", "Scan the curve first"}));

  // A new load asks for a new scan.
  port.messages.clear();
  LoadAndScan();
  port.openAnswers.push_back(PathOf("picture.bmp"));
  ws.N2Click();
  port.messages.clear();
  ws.ExportCsv1Click();
  EXPECT_EQ(port.messages, std::vector<std::string>{"Scan the curve first"});

  // A calibration begun but not complete or not valid: its first failure.
  ws.Scan1Click();
  port.messages.clear();
  ws.AxesValueChange(AxisRow::Y2, "10");
  ws.ExportCsv1Click();
  Calibrate();
  ws.AxesValueChange(AxisRow::X2, "0");
  ws.Copy1Click();
  EXPECT_EQ(port.messages, (std::vector<std::string>{"Axes: x1 has no position",
                                                     "Axes: x1 and x2 have the same value"}));
  EXPECT_EQ(port.exportDialogRuns, 0);
  EXPECT_EQ(port.clipboard, std::nullopt);
}

TEST_F(ExportTest, CancelWritesNothingAndAFailureChangesNothing) {
  LoadAndScan();
  ws.ExportCsv1Click();  // the fake's dialog answers "cancelled"
  EXPECT_EQ(port.exportDialogRuns, 1);

  const testsupport::WorkspaceSnapshot before(ws);
  const workspace::AxesCalibration axes = ws.State().Axes;
  const std::string folderAsFile = PathOf("");
  port.exportAnswers.push_back(folderAsFile);
  try {
    ws.ExportCsv1Click();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create file " + folderAsFile + ": not a regular file");
  }
  before.ExpectUnchanged();
  EXPECT_EQ(ws.State().Axes, axes);
  EXPECT_TRUE(port.messages.empty());
}

TEST_F(ExportTest, AFullDiskIsAWriteError) {
  LoadAndScan();
  const std::string full = PathOf("full.csv");
  const std::string seen = testsupport::InChildWithFileSizeLimit(4, [&] {
    port.exportAnswers.push_back(full);
    try {
      ws.ExportCsv1Click();
      return std::string("no error");
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
  });
  EXPECT_EQ(seen, "Cannot write file " + full + ": " + std::strerror(EFBIG));
}

TEST_F(ExportTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  LoadAndScan();
  const testsupport::WorkspaceSnapshot before(ws);
  for (const testsupport::NotRegularFile& file : testsupport::MakeNotRegularFiles(PathOf(""))) {
    port.exportAnswers.push_back(file.path);
    try {
      ws.ExportCsv1Click();
      ADD_FAILURE() << file.kind << ": no error";
    } catch (const workspace::FileWriteError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot create file " + file.path + ": not a regular file");
    }
    EXPECT_EQ(testsupport::KindOfFile(file.path), file.kind);
  }
  before.ExpectUnchanged();
  EXPECT_TRUE(port.messages.empty());
}

TEST(ShortestNumberTest, ReadsBackToTheSameDouble) {
  EXPECT_EQ(workspace::ShortestNumber(0.1), "0.1");
  EXPECT_EQ(workspace::ShortestNumber(-2.5, ","), "-2,5");
  EXPECT_EQ(workspace::ShortestNumber(1e-7), "1e-07");
  EXPECT_EQ(workspace::ShortestNumber(123456789012.0), "123456789012");
  EXPECT_EQ(workspace::ShortestNumber(1e22, ","), "1e+22");
  for (const double v : {1.0 / 3, 2.0 / 3 * 1e-300, 6.02214076e23, -0.30000000000000004}) {
    EXPECT_EQ(std::stod(workspace::ShortestNumber(v)), v);
  }
}

}  // namespace
