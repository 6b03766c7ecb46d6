// The undo history: the steps that can be undone, newest last, and those undone since the last
// new step, which can be redone.
//
// A step holds what it takes to go back from the state it left to the state before it, and,
// once undone, forward again: the fields of the other state (WorkspaceState without its
// pictures), the fields that commands outside the history change as the step left them, and for
// a step that painted the picture the pixels of that square from the other state. Undoing or
// redoing exchanges them with the live state, so the same step serves both ways.
//
// The history keeps at most a number of steps within a budget of bytes, dropping the oldest
// first; a new step empties the steps to redo.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "workspace/axes.h"
#include "workspace/workspace_state.h"

namespace workspace {

// Fields that commands outside the history change too (placing the pointer, arming a Pick or
// Trace Curve, saving or exporting the samples). An exchange gives the pointer position and the
// unsaved flag the other state's value only while they still hold the value the step left, so a
// later change outside the history stays; an armed Pick or trace always stays as it is, since
// the step that used one up is taken back, not the click that is still to come.
struct OutsideFields {
  gfx::Point PointerPos;
  std::optional<AxisRow> Armed;
  bool TraceArmed = false;
  bool SamplesUnsaved = false;

  friend bool operator==(const OutsideFields&, const OutsideFields&) = default;
};

OutsideFields OutsideFieldsOf(const WorkspaceState& state);
void SetOutsideFields(WorkspaceState& state, const OutsideFields& fields);

// A rectangle of SrcBitmap's pixels, row by row.
struct PixelSquare {
  gfx::Rect rect;
  std::vector<gfx::Colour> pixels;
};

struct UndoStep {
  WorkspaceState other;  // without SrcBitmap, DisplayCopy and FramePicture (left empty)
  OutsideFields left;    // the live state's outside fields when the step was made or exchanged
  std::optional<PixelSquare> square;
  // The value field whose edits this step still gathers, until the edit ends.
  std::optional<AxisRow> openValueEdit;
};

// What a step holds in memory, as the budget counts it.
std::size_t HeldBytes(const UndoStep& step);

class History {
 public:
  static constexpr std::size_t kMaxSteps = 100;
  static constexpr std::size_t kBudgetBytes = std::size_t{64} << 20;

  explicit History(std::size_t maxSteps = kMaxSteps, std::size_t budgetBytes = kBudgetBytes)
      : maxSteps_(maxSteps), budgetBytes_(budgetBytes) {}

  // Whether a step of `bytes` can be kept at all.
  bool Fits(std::size_t bytes) const { return bytes <= budgetBytes_; }
  // Adds the newest step, empties the steps to redo and drops the oldest steps while there are
  // too many or they hold too much. A step beyond the whole budget empties the history.
  void Push(UndoStep step);
  // The newest step that can be undone, or null.
  UndoStep* Newest() { return undo_.empty() ? nullptr : &undo_.back(); }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Moves the newest step to the steps to redo (or back) and returns it there, to be exchanged
  // with the live state. Only when CanUndo() (CanRedo()).
  UndoStep& Undo();
  UndoStep& Redo();

  void Clear();

  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }
  // The bytes every step holds together.
  std::size_t Bytes() const;

 private:
  std::size_t maxSteps_;
  std::size_t budgetBytes_;
  std::deque<UndoStep> undo_;
  std::vector<UndoStep> redo_;
};

}  // namespace workspace
