// The samples within the borders' drawn columns.
#include "workspace/sample_span.h"

#include <algorithm>

#include "workspace/workspace_state.h"

namespace workspace {

SampleSpan ExportedSamples(const WorkspaceState& state) {
  if (state.StepX <= 0 || state.SampleCount <= 0) return {};
  // Picture columns left ... right, both included.
  int left = 0;
  int right = state.PicWidth - 1;
  const auto narrow = [&](int firstX, int lastX) {
    if (lastX == 0) return;
    left = std::max(left, firstX);
    right = std::min(right, lastX);
  };
  narrow(state.TopFirstX, state.TopLastX);
  narrow(state.BottomFirstX, state.BottomLastX);
  if (right < left) return {};
  // Sample i lies at column i * StepX: the first at or right of `left`, the last at or left of
  // `right`.
  const int first = (left + state.StepX - 1) / state.StepX;
  const int end = std::min(right / state.StepX + 1, state.SampleCount);
  if (end <= first) return {};
  return {static_cast<std::size_t>(first), static_cast<std::size_t>(end)};
}

}  // namespace workspace
