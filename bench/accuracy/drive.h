// Driving the workspace through its own commands, with no window, the way a user would: load
// the page, place the pointer square on the curve, pick the line and the paper in the pointer
// frame, draw the band with New Map and border points, and scan.
//
// The fake port's picture view has the size of the picture, so a view point is a picture
// point and every click lands exactly where it is aimed.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "tests/support/fake_window_port.h"
#include "workspace/workspace.h"

namespace accuracy {

struct Band {
  std::vector<gfx::Point> top;     // clicked without Shift, left to right
  std::vector<gfx::Point> bottom;  // clicked with Shift, left to right
};

// The border points a user would click around a curve: `points` + 1 points from the left edge
// to the right edge, each at least `margin` rows above (top) or below (bottom) the curve
// everywhere between it and its neighbours, so that the straight borders between the points
// never cut the curve. Rows are kept within the picture.
Band BandAround(std::span<const double> centreRow, int height, int margin, int points);

class DrivenWorkspace {
 public:
  // Loads the BMP file at `path` with Load Picture into a view of `pictureSize`.
  DrivenWorkspace(const std::string& path, gfx::Size pictureSize);
  DrivenWorkspace(const DrivenWorkspace&) = delete;
  DrivenWorkspace& operator=(const DrivenWorkspace&) = delete;

  // A right release in the view that centres the pointer square on `centre`.
  void PlacePointer(gfx::Point centre);

  // Sets the threshold factor, then a left release in the pointer frame on the middle of the
  // line and a right release on the paper farthest from anything else. Frame pixels are told
  // apart by the nearest of the page's colours: `ink`, or one of `others`, whose first entry is
  // the paper. Throws std::runtime_error when the frame shows no line or no paper.
  void PickColours(int factor, gfx::Colour ink, std::span<const gfx::Colour> others);

  // New Map, then the top border's points, then the bottom border's.
  void MapBand(const Band& band);

  // Picks the axis point of `row` at picture pixel `pixel` the way a user does: the pointer square
  // centred on it, Pick, a left click on the frame pixel that shows it (or the nearest one that
  // shows a pixel when the square is reduced), and `value` typed.
  void PickAxisPoint(workspace::AxisRow row, gfx::Point pixel, const std::string& value);

  // The Axes window's two "Logarithmic" check boxes.
  void SetLogarithmic(bool x, bool y);

  // Edit > Copy with a full stop as the decimal separator; returns the clipboard's text. Throws
  // std::runtime_error with the message when the command refuses.
  std::string CopiedTable();

  // Scan; returns the command's wall-clock time in seconds. Throws std::runtime_error with the
  // message when the scan refuses to run.
  double Scan();

  // The workspace's whole state after the steps so far, to read.
  const workspace::WorkspaceState& State() const { return ws_.State(); }

 private:
  testsupport::FakeWindowPort port_;
  workspace::Workspace ws_;
};

}  // namespace accuracy
