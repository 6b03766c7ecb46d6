// The samples Export CSV, Copy and Keep Curve take from a scan: those whose columns both borders
// were drawn over by hand (or by a trace), leaving out the columns a border's first point fills
// back to the left edge and those the scan completes to the right edge, which lie beside the
// curve and catch tick labels, the frame or a neighbouring panel.
//
// A border's drawn columns run from TopFirstX (BottomFirstX) to TopLastX (BottomLastX). A border
// whose last column is 0 has no point since the last New Map or load (the border code treats it
// so too) and, after a load, consists wholly of the rows its last point left: it narrows nothing,
// so a scan after a load without new points takes every sample, as it always did. Where the two
// borders' drawn columns do not overlap, or lie beyond the picture, the span is empty.
#pragma once

#include <cstddef>

namespace workspace {

struct WorkspaceState;

// The sample indices first ... end - 1 (first == end when empty).
struct SampleSpan {
  std::size_t first = 0;
  std::size_t end = 0;
  std::size_t Size() const { return end - first; }
  friend bool operator==(const SampleSpan&, const SampleSpan&) = default;
};

// The span of `state`'s samples that its borders' drawn columns bound.
SampleSpan ExportedSamples(const WorkspaceState& state);

}  // namespace workspace
