// How far Trace Curve goes on a figure: loads a picture headless, picks the line colour given and
// the paper inside the plot's top-left corner, traces from one click, scans and copies the table,
// and reports the traced columns, the clicks a band drawn by hand would have taken and the rows
// of the table that lie outside the plot's frame.
//
//   kelvara_trace_figures PICTURE X Y LEFT TOP RIGHT BOTTOM RRGGBB [FACTOR]
//
// (X, Y) is the click, LEFT ... BOTTOM the plot's frame in picture pixels (its lines included),
// RRGGBB the line colour, FACTOR the threshold factor (5 unless given). The clicks by hand are
// New Map and the fewest border points whose straight segments keep each border within 10 rows
// outside the traced border and 1 row inside it in every traced column (a greedy count).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "tests/support/fake_window_port.h"
#include "workspace/workspace.h"

namespace {

// The points of a polyline drawn from left to right that stays within lo[i] ... hi[i] in every
// column i, each point placed in the middle of its column's range and as far right as it can go.
int PolylinePoints(const std::vector<int>& lo, const std::vector<int>& hi) {
  const int n = static_cast<int>(lo.size());
  if (n == 0) return 0;
  const auto middle = [&](int i) {
    return (lo[static_cast<std::size_t>(i)] + hi[static_cast<std::size_t>(i)]) / 2.0;
  };
  int points = 1;
  int from = 0;
  while (from < n - 1) {
    int reach = from + 1;
    for (int to = from + 1; to < n; ++to) {
      bool inside = true;
      for (int i = from; i <= to && inside; ++i) {
        const double y = middle(from) + (middle(to) - middle(from)) * (i - from) / (to - from);
        inside = y >= lo[static_cast<std::size_t>(i)] && y <= hi[static_cast<std::size_t>(i)];
      }
      if (inside) reach = to;
    }
    from = reach;
    ++points;
  }
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fprintf(stderr, "usage: %s PICTURE X Y LEFT TOP RIGHT BOTTOM RRGGBB [FACTOR]\n", argv[0]);
    return 2;
  }
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const int left = std::atoi(argv[4]);
  const int top = std::atoi(argv[5]);
  const int right = std::atoi(argv[6]);
  const int bottom = std::atoi(argv[7]);
  const unsigned long rgb = std::strtoul(argv[8], nullptr, 16);
  const int factor = argc > 9 ? std::atoi(argv[9]) : 5;

  testsupport::FakeWindowPort port;
  workspace::Workspace ws(port);
  // The click and the table are in picture pixels, whatever the view's size.
  ws.OpenPicture(argv[1]);

  const gfx::Colour paper = ws.State().SrcBitmap.Pixel(left + 3, top + 3);
  ws.EditStateForTests([&](workspace::WorkspaceState& s) {
    s.LineR = static_cast<int>((rgb >> 16) & 0xFF);
    s.LineG = static_cast<int>((rgb >> 8) & 0xFF);
    s.LineB = static_cast<int>(rgb & 0xFF);
    s.Threshold = factor *
                  gfx::SquaredColourDistance(s.LineR, s.LineG, s.LineB, gfx::RedOf(paper),
                                             gfx::GreenOf(paper), gfx::BlueOf(paper)) /
                  10;
    s.NoColors = s.NeedBackground = false;
  });
  ws.TraceCurve1Click();
  ws.TraceCurveAt(gfx::Point{x, y}, 8);
  if (!port.messages.empty()) {
    std::printf("%s\n", port.messages.back().c_str());
    return 1;
  }
  const workspace::WorkspaceState& s = ws.State();
  std::vector<int> topLo, topHi, bottomLo, bottomHi;
  for (int i = s.TopFirstX; i <= s.TopLastX; ++i) {
    const int t = s.TopBorder[static_cast<std::size_t>(i)];
    const int b = s.BottomBorder[static_cast<std::size_t>(i)];
    topLo.push_back(t - 10);
    topHi.push_back(t + 1);
    bottomLo.push_back(b - 1);
    bottomHi.push_back(b + 10);
  }
  const int byHand = 1 + PolylinePoints(topLo, topHi) + PolylinePoints(bottomLo, bottomHi);

  ws.Scan1Click();
  ws.Copy1Click();
  std::istringstream table(port.clipboard.value_or(""));
  std::string line;
  std::getline(table, line);  // the header
  int rows = 0;
  int outside = 0;
  while (std::getline(table, line)) {
    double column = 0;
    double row = 0;
    if (std::sscanf(line.c_str(), "%lf\t%lf", &column, &row) != 2) continue;
    ++rows;
    if (column < left || column > right || row < top - 1 || row > bottom + 1) ++outside;
  }
  std::printf(
      "traced columns %d ... %d (frame %d ... %d); clicks by hand %d, with the trace 2; "
      "rows %d, outside the plot %d\n",
      s.TopFirstX, s.TopLastX, left, right, byHand, rows, outside);
  return 0;
}
