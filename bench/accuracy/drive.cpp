// The user's gestures, replayed on a workspace with a fake window port.
#include "bench/accuracy/drive.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace accuracy {
namespace {

// Index of the nearest reference colour: 0 for the ink, 1 + i for others[i].
int Classify(gfx::Colour c, gfx::Colour ink, std::span<const gfx::Colour> others) {
  // The ink starts as best and another colour replaces it only when strictly nearer, so a tie
  // keeps the ink or the earlier colour.
  int best = 0;
  int bestDistance = gfx::SquaredColourDistance(c, ink);
  for (std::size_t i = 0; i < others.size(); ++i) {
    const int d = gfx::SquaredColourDistance(c, others[i]);
    if (d < bestDistance) {
      best = static_cast<int>(i) + 1;
      bestDistance = d;
    }
  }
  return best;
}

// The two frame pixels PickColours clicks: the line with the left button, the paper with the
// right.
struct FramePicks {
  gfx::Point line;
  gfx::Point paper;
};

// In one column of the frame: the middle of the longest run of ink, and the paper pixel
// farthest from every pixel that is not paper.
std::optional<FramePicks> PicksInColumn(const gfx::Bitmap& frame, int x, gfx::Colour ink,
                                        std::span<const gfx::Colour> others) {
  // Each row of the column is reduced to the index of its nearest reference colour.
  const int n = frame.Height();
  std::vector<int> kind(static_cast<std::size_t>(n));
  for (int y = 0; y < n; ++y)
    kind[static_cast<std::size_t>(y)] = Classify(frame.Pixel(x, y), ink, others);

  // Only a strictly longer run replaces the best, so the first of equal runs wins. Runs at rows
  // 10-11 and 40-42 give start 40, length 3, and the line pick row 41.
  int bestStart = -1, bestLength = 0;
  for (int y = 0; y < n;) {
    if (kind[static_cast<std::size_t>(y)] != 0) {
      ++y;
      continue;
    }
    const int start = y;
    while (y < n && kind[static_cast<std::size_t>(y)] == 0) ++y;
    if (y - start > bestLength) {
      bestStart = start;
      bestLength = y - start;
    }
  }
  // Kind 1, the first of `others`, counts as paper; its clearance is the distance to the nearest
  // row of any other kind. A column all of paper keeps clearance n.
  int paperRow = -1, paperClearance = 0;
  for (int y = 0; y < n; ++y) {
    if (kind[static_cast<std::size_t>(y)] != 1) continue;
    int clearance = n;
    for (int other = 0; other < n; ++other)
      if (kind[static_cast<std::size_t>(other)] != 1)
        clearance = std::min(clearance, std::abs(other - y));
    if (clearance > paperClearance) {
      paperRow = y;
      paperClearance = clearance;
    }
  }
  // No pick when the column holds no ink or no paper.
  if (bestLength == 0 || paperRow < 0) return std::nullopt;
  return FramePicks{{x, bestStart + bestLength / 2}, {x, paperRow}};
}

}  // namespace

// points + 1 border columns run evenly from 1 to width - 1; width 2000 and 24 points give 1, 84,
// 167 ... 1999. Each takes the highest and lowest true row over its neighbours' span, widened by
// margin and kept on the page.
Band BandAround(std::span<const double> centreRow, int height, int margin, int points) {
  const int width = static_cast<int>(centreRow.size());
  std::vector<int> columns;
  for (int k = 0; k <= points; ++k) columns.push_back(1 + k * (width - 2) / points);

  Band band;
  for (int k = 0; k <= points; ++k) {
    const int from = columns[static_cast<std::size_t>(std::max(0, k - 1))];
    const int to = columns[static_cast<std::size_t>(std::min(points, k + 1))];
    // Rows that are NaN are skipped; if all are, lowest stays height and highest 0.
    double lowest = height, highest = 0.0;
    for (int x = from; x <= to; ++x) {
      const double row = centreRow[static_cast<std::size_t>(x)];
      if (std::isnan(row)) continue;
      lowest = std::min(lowest, row);
      highest = std::max(highest, row);
    }
    const int x = columns[static_cast<std::size_t>(k)];
    band.top.push_back({x, std::max(0, static_cast<int>(std::floor(lowest)) - margin)});
    // The bottom border is the first row below the band.
    band.bottom.push_back({x, std::min(height, static_cast<int>(std::ceil(highest)) + margin + 1)});
  }
  return band;
}

// The port answers the open dialog with the path, so N2Click loads the page; a different loaded
// size means the load failed.
DrivenWorkspace::DrivenWorkspace(const std::string& path, gfx::Size pictureSize) : ws_(port_) {
  port_.image1Client = pictureSize;
  port_.openAnswers.push_back(path);
  ws_.N2Click();
  if (ws_.State().PicWidth != pictureSize.width || ws_.State().PicHeight != pictureSize.height)
    throw std::runtime_error("the page did not load: " + path);
}

// A right click at the frame's top-left corner, half a side up and left of the point, clamped at
// 0, centres the frame on it.
void DrivenWorkspace::PlacePointer(gfx::Point centre) {
  const int side = ws_.FrameSize();
  ws_.Image1MouseUp(workspace::MouseButton::Right, {}, std::max(0, centre.x - side / 2),
                    std::max(0, centre.y - side / 2));
}

// The factor is set on the port before the clicks, so the line pick reads it.
void DrivenWorkspace::PickColours(int factor, gfx::Colour ink,
                                  std::span<const gfx::Colour> others) {
  // The middle column first, then columns farther out, as a user would try another spot.
  for (const int x : {64, 56, 72, 48, 80, 32, 96, 16, 112}) {
    const std::optional<FramePicks> picks = PicksInColumn(ws_.State().FramePicture, x, ink, others);
    if (!picks) continue;
    port_.upDown2 = factor;
    ws_.Image2MouseUp(workspace::MouseButton::Left, {}, picks->line.x, picks->line.y);
    ws_.Image2MouseUp(workspace::MouseButton::Right, {}, picks->paper.x, picks->paper.y);
    return;
  }
  throw std::runtime_error("the pointer frame shows no line beside paper");
}

// Grid1Click comes first; plain clicks lay the top border, shift clicks the bottom.
void DrivenWorkspace::MapBand(const Band& band) {
  ws_.Grid1Click();
  for (const gfx::Point& p : band.top)
    ws_.Image1MouseDown(workspace::MouseButton::Left, {}, p.x, p.y);
  const workspace::ShiftState shift{.shift = true};
  for (const gfx::Point& p : band.bottom)
    ws_.Image1MouseDown(workspace::MouseButton::Left, shift, p.x, p.y);
}

// Frame pixel f shows picture pixel corner + f * side / kFrameSide; for each axis the f whose
// pixel lies nearest the target is clicked.
void DrivenWorkspace::PickAxisPoint(workspace::AxisRow row, gfx::Point pixel,
                                    const std::string& value) {
  PlacePointer(pixel);
  const int side = ws_.FrameSize();
  const gfx::Point corner = ws_.State().PointerPos;
  // The frame pixel along one axis whose picture pixel lies nearest to `target`.
  const auto framePixel = [side](int cornerIndex, int target) {
    int best = 0;
    for (int f = 1; f < workspace::kFrameSide; ++f) {
      const int shown = cornerIndex + f * side / workspace::kFrameSide;
      const int bestShown = cornerIndex + best * side / workspace::kFrameSide;
      if (std::abs(shown - target) < std::abs(bestShown - target)) best = f;
    }
    return best;
  };
  // The axis row is armed before the frame click, and its value typed after.
  ws_.AxesPickClick(row);
  ws_.Image2MouseUp(workspace::MouseButton::Left, {}, framePixel(corner.x, pixel.x),
                    framePixel(corner.y, pixel.y));
  ws_.AxesValueChange(row, value);
}

// Both flags are set each time, so an earlier choice never lingers.
void DrivenWorkspace::SetLogarithmic(bool x, bool y) {
  ws_.AxesLogClick(workspace::Axis::X, x);
  ws_.AxesLogClick(workspace::Axis::Y, y);
}

// Old messages and clipboard are cleared so a failed copy can't return stale text; the point
// separator lets the table parse with stod.
std::string DrivenWorkspace::CopiedTable() {
  port_.messages.clear();
  port_.clipboard.reset();
  port_.decimalSeparator = ".";
  ws_.Copy1Click();
  if (!port_.messages.empty()) throw std::runtime_error("Copy refused: " + port_.messages[0]);
  if (!port_.clipboard) throw std::runtime_error("Copy put nothing on the clipboard");
  return *port_.clipboard;
}

// Only Scan1Click is timed; any message it leaves means the scan was refused.
double DrivenWorkspace::Scan() {
  port_.messages.clear();
  const auto start = std::chrono::steady_clock::now();
  ws_.Scan1Click();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!port_.messages.empty()) throw std::runtime_error("the scan refused: " + port_.messages[0]);
  return elapsed.count();
}

}  // namespace accuracy
