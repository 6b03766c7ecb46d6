// Trace Curve: one click on the curve makes the band that New Map and border points would make
// around it.
//
// The traced columns get a top border a margin above the curve's run and a bottom border a
// margin below it; the columns to their left take the first column's rows, as a border's first
// point fills them, and the scan completes the columns to their right from the last one, as
// after drawn points. Each border's last point is the trace's last column, so a point drawn
// afterwards continues the band from there.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "scan/curve_trace.h"
#include "workspace/workspace.h"

namespace workspace {
namespace {

constexpr const char* kNoLineNearClick = "No line pixel near the click";

// Rows kept free on either side of the curve's run: half the line's thickness, so that a band
// made from a thin column of a thick line still holds the whole line, and two rows for its
// anti-aliased edge.
int BandMargin(int thickness) { return thickness / 2 + 2; }

}  // namespace

void Workspace::TraceCurve1Click() {
  if (const char* message = MissingColoursMessage()) {
    port_.ShowMessage(message);
    return;
  }
  if (!state_.PictureLoaded) return;
  // One click, one meaning: an armed tick pick would take the same release.
  AxesDisarm();
  state_.TraceArmed = true;
}

void Workspace::TraceDisarm() { state_.TraceArmed = false; }

void Workspace::TraceCurveAt(std::optional<gfx::Point> pixel, int reach) {
  if (!state_.TraceArmed) return;
  const HistoryStep step(*this);
  state_.TraceArmed = false;
  const scan::LineMatch line = LineTest();
  const std::optional<gfx::Point> start =
      pixel ? scan::NearestLinePixel(state_.SrcBitmap, line, *pixel, std::max(reach, 0))
            : std::nullopt;
  if (!start) {
    port_.ShowMessage(kNoLineNearClick);
    return;
  }
  const scan::CurveTrace trace = scan::TraceCurve(state_.SrcBitmap, line, *start);

  const int margin = BandMargin(trace.thickness);
  const int first = trace.firstX;
  const int last = trace.LastX();
  std::vector<int>& top = state_.TopBorder;
  std::vector<int>& bottom = state_.BottomBorder;
  // Rows are values: a band reaching past the picture's edge reads white there.
  for (int x = first; x <= last; ++x) {
    const scan::ColumnRun& run = trace.runs[static_cast<std::size_t>(x - first)];
    top[static_cast<std::size_t>(x)] = run.top - margin;
    bottom[static_cast<std::size_t>(x)] = run.bottom + 1 + margin;
  }
  std::fill(top.begin(), top.begin() + first, top[static_cast<std::size_t>(first)]);
  std::fill(bottom.begin(), bottom.begin() + first, bottom[static_cast<std::size_t>(first)]);

  // As New Map leaves the workspace, then both borders drawn.
  StartMapDrawing();
  for (const std::vector<int>* border : {&top, &bottom}) {
    const std::vector<int>& rows = *border;
    displayCanvas_.MoveTo(0, rows[static_cast<std::size_t>(first)]);
    for (int x = first; x <= last; ++x) DisplayLineTo(x, rows[static_cast<std::size_t>(x)]);
  }
  state_.TopFirstX = state_.BottomFirstX = first;
  state_.TopLastX = state_.BottomLastX = last;
  state_.TopLastY = top[static_cast<std::size_t>(last)];
  state_.BottomLastY = bottom[static_cast<std::size_t>(last)];
  state_.TopDefined = state_.BottomDefined = true;
  port_.SetLabelVisible(StatusLabel::TopBorder, true);
  port_.SetLabelVisible(StatusLabel::BottomBorder, true);
  ReportDisplayChanges();
}

}  // namespace workspace
