// The undo history's steps, their memory and the limits on them.
#include "workspace/history.h"

#include <numeric>
#include <utility>

namespace workspace {
namespace {

template <class T>
std::size_t VectorBytes(const std::vector<T>& v) {
  // Capacity, not size, because capacity is the memory the vector holds.
  return v.capacity() * sizeof(T);
}

}  // namespace

OutsideFields OutsideFieldsOf(const WorkspaceState& state) {
  // Gathers the four fields that SetOutsideFields writes back, as one value that can be taken from
  // one state and put into another.
  return {state.PointerPos, state.Axes.Armed, state.TraceArmed, state.SamplesUnsaved};
}

void SetOutsideFields(WorkspaceState& state, const OutsideFields& fields) {
  state.PointerPos = fields.PointerPos;
  state.Axes.Armed = fields.Armed;
  state.TraceArmed = fields.TraceArmed;
  state.SamplesUnsaved = fields.SamplesUnsaved;
}

// The struct itself plus the heap buffers of its vectors and strings, each stroke's points and
// each curve's values included, and the square's pixels when the step has one.
std::size_t HeldBytes(const UndoStep& step) {
  const WorkspaceState& s = step.other;
  std::size_t bytes = sizeof(UndoStep) + VectorBytes(s.TopBorder) + VectorBytes(s.BottomBorder) +
                      VectorBytes(s.DisplayStrokes);
  for (const DisplayStroke& stroke : s.DisplayStrokes) bytes += VectorBytes(stroke.points);
  for (const AxisPoint& point : s.Axes.Points) bytes += point.Value.capacity();
  bytes += VectorBytes(s.KeptCurves);
  for (const KeptCurve& curve : s.KeptCurves) bytes += VectorBytes(curve.Values);
  if (step.square) bytes += VectorBytes(step.square->pixels);
  return bytes;
}

void History::Push(UndoStep step) {
  redo_.clear();
  // Any new step drops the redo list. A step that Fits rejects is not kept.
  if (!Fits(HeldBytes(step))) {
    // Undoing the steps before it would need this one undone first.
    undo_.clear();
    return;
  }
  undo_.push_back(std::move(step));
  while (undo_.size() > maxSteps_ || Bytes() > budgetBytes_) undo_.pop_front();
}

UndoStep& History::Undo() {
  // The undo list must not be empty. The step moves to the redo list, and the returned reference
  // points to it there.
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return redo_.back();
}

UndoStep& History::Redo() {
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return undo_.back();
}

void History::Clear() {
  undo_.clear();
  redo_.clear();
}

std::size_t History::Bytes() const {
  const auto add = [](std::size_t sum, const UndoStep& step) { return sum + HeldBytes(step); };
  // Steps on the redo list count against the budget as well.
  return std::accumulate(redo_.begin(), redo_.end(),
                         std::accumulate(undo_.begin(), undo_.end(), std::size_t{0}, add), add);
}

}  // namespace workspace
