// Keep Curve: the last scan's samples within the exported span become the next kept curve, which
// the view draws over the picture, so that the next band and scan can take another curve of the
// same page and Export CSV and Copy write them all in one table.
#include <iterator>
#include <utility>
#include <vector>

#include "scan/curve_row.h"
#include "workspace/kept_curve.h"
#include "workspace/sample_span.h"
#include "workspace/workspace.h"

namespace workspace {

std::vector<CurveLine> KeptCurveLines(const std::vector<KeptCurve>& curves, int stepX,
                                      int picHeight) {
  std::vector<CurveLine> lines;
  for (const KeptCurve& curve : curves) {
    CurveLine line{curve.Colour, {}};
    const auto flush = [&] {
      if (!line.points.empty()) lines.push_back(std::exchange(line, CurveLine{curve.Colour, {}}));
    };
    for (std::size_t k = 0; k < curve.Values.size(); ++k) {
      const float value = curve.Values[k];
      if (value == 0) {
        flush();
        continue;
      }
      line.points.push_back(
          {static_cast<int>(curve.FirstSample + k) * stepX, scan::CurveRow(picHeight, value)});
    }
    flush();
  }
  return lines;
}

void Workspace::KeepCurve1Click() {
  // A scan kept already has nothing new to keep: the next curve needs its own scan.
  if (!state_.ScannedSinceLoad || state_.ScanKept) {
    port_.ShowMessage(kScanFirst);
    return;
  }
  const SampleSpan span = state_.ScannedSpan;
  const auto values = state_.Values.begin() + static_cast<std::ptrdiff_t>(span.first);
  state_.KeptCurves.push_back(
      {span.first, std::vector<float>(values, values + static_cast<std::ptrdiff_t>(span.Size())),
       state_.ScannedColour});
  state_.ScanKept = true;
  ShowKeptCurves();
}

void Workspace::ShowKeptCurves() {
  port_.ShowKeptCurves(KeptCurveLines(state_.KeptCurves, state_.StepX, state_.PicHeight));
}

}  // namespace workspace
