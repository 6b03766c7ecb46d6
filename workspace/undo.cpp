// Undo and Redo: recording a command as a step, and exchanging the live state with a step's.
//
// A step keeps the state without its pictures: SrcBitmap changes only by Erase, whose step keeps
// the painted square's pixels, and the display copy is SrcBitmap with DisplayStrokes drawn over
// it, so it is drawn again from the restored strokes. The pointer frame shows what the pointer
// placement (never a step) made it show, and stays.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "workspace/workspace.h"

namespace workspace {
namespace {

// The part of `rect` on a picture of `size`.
gfx::Rect Clipped(const gfx::Rect& rect, gfx::Size size) {
  const gfx::Rect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.width),
                    std::min(rect.bottom, size.height)};
  return r.left < r.right && r.top < r.bottom ? r : gfx::Rect{};
}

// Exchanges the pixels of `square` with those of its rectangle of `picture`.
void SwapPixels(gfx::Bitmap& picture, PixelSquare& square) {
  const gfx::Rect& r = square.rect;
  const auto width = static_cast<std::size_t>(r.right - r.left);
  auto kept = square.pixels.begin();
  for (int y = r.top; y < r.bottom; ++y, kept += static_cast<std::ptrdiff_t>(width)) {
    gfx::Colour* row = picture.Row(y) + r.left;
    std::swap_ranges(row, row + width, kept);
  }
}

// The value that a field changed outside the history takes in an exchange: the other state's
// while it still holds what the step left, otherwise its own.
template <class T>
T Merged(const T& now, const T& left, const T& other) {
  return now == left ? other : now;
}

}  // namespace

Workspace::HistoryStep::HistoryStep(Workspace& ws, std::optional<AxisRow> valueEdit)
    : ws_(ws), valueEdit_(valueEdit) {
  if (ws_.openSteps_++ != 0) return;
  try {
    step_.other = ws_.StateWithoutPictures();
    recording_ = true;
  } catch (...) {
    // Without the state before it the command cannot be undone, nor anything before it.
    ws_.history_.Clear();
    ws_.ReportHistory();
  }
}

Workspace::HistoryStep::~HistoryStep() {
  --ws_.openSteps_;
  if (!recording_) return;
  try {
    ws_.EndStep(step_, tooLarge_, valueEdit_);
  } catch (...) {
    ws_.history_.Clear();
  }
  ws_.ReportHistory();
}

void Workspace::HistoryStep::KeepPixels(const gfx::Rect& square) {
  if (!recording_) return;
  const gfx::Rect r = Clipped(square, ws_.state_.SrcBitmap.Dimensions());
  const auto count =
      static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(r.bottom - r.top);
  if (count == 0) return;
  if (!ws_.history_.Fits(count * sizeof(gfx::Colour))) {
    tooLarge_ = true;
    return;
  }
  try {
    PixelSquare kept{r, std::vector<gfx::Colour>(count)};
    // Read as SwapPixels writes back.
    const auto width = static_cast<std::size_t>(r.right - r.left);
    auto to = kept.pixels.begin();
    for (int y = r.top; y < r.bottom; ++y, to += static_cast<std::ptrdiff_t>(width)) {
      const gfx::Colour* row = ws_.state_.SrcBitmap.Row(y) + r.left;
      std::copy(row, row + width, to);
    }
    step_.square = std::move(kept);
  } catch (...) {
    tooLarge_ = true;
  }
}

Workspace::Pictures Workspace::TakePictures() noexcept {
  return {std::exchange(state_.SrcBitmap, gfx::Bitmap()),
          std::exchange(state_.DisplayCopy, DisplayPicture()),
          std::exchange(state_.FramePicture, gfx::Bitmap())};
}

void Workspace::PutPictures(Pictures& pictures) noexcept {
  state_.SrcBitmap = std::move(pictures.source);
  state_.DisplayCopy = std::move(pictures.display);
  state_.FramePicture = std::move(pictures.frame);
}

WorkspaceState Workspace::StateWithoutPictures() {
  Pictures pictures = TakePictures();
  try {
    WorkspaceState copy = state_;
    PutPictures(pictures);
    return copy;
  } catch (...) {
    PutPictures(pictures);
    throw;
  }
}

bool Workspace::SameAsStep(WorkspaceState& other) noexcept {
  Pictures pictures = TakePictures();
  const OutsideFields own = OutsideFieldsOf(other);
  SetOutsideFields(other, OutsideFieldsOf(state_));
  const bool same = state_ == other;
  SetOutsideFields(other, own);
  PutPictures(pictures);
  return same;
}

void Workspace::EndStep(UndoStep& recorded, bool tooLarge, std::optional<AxisRow> valueEdit) {
  if (!recorded.square && SameAsStep(recorded.other)) return;
  if (tooLarge) {
    history_.Clear();
    return;
  }
  UndoStep* newest = history_.Newest();
  if (valueEdit && newest != nullptr && newest->openValueEdit == valueEdit) {
    newest->left = OutsideFieldsOf(state_);
    return;
  }
  recorded.left = OutsideFieldsOf(state_);
  recorded.openValueEdit = valueEdit;
  history_.Push(std::move(recorded));
}

void Workspace::Undo1Click() {
  if (!history_.CanUndo()) return;
  Exchange(history_.Undo());
  ReportHistory();
}

void Workspace::Redo1Click() {
  if (!history_.CanRedo()) return;
  Exchange(history_.Redo());
  ReportHistory();
}

void Workspace::ReportHistory() { port_.ShowHistory(history_.CanUndo(), history_.CanRedo()); }

void Workspace::AxesValueEditEnd() {
  if (UndoStep* newest = history_.Newest()) newest->openValueEdit.reset();
}

void Workspace::Exchange(UndoStep& step) {
  const OutsideFields now = OutsideFieldsOf(state_);
  const OutsideFields other = OutsideFieldsOf(step.other);
  const bool strokesDiffer = state_.DisplayStrokes != step.other.DisplayStrokes;
  Pictures pictures = TakePictures();
  std::swap(state_, step.other);
  PutPictures(pictures);
  const OutsideFields merged{
      Merged(now.PointerPos, step.left.PointerPos, other.PointerPos),
      // An armed Pick or trace waits for the next click: undoing the step that used one does
      // not arm it again behind the user's back.
      now.Armed, now.TraceArmed,
      Merged(now.SamplesUnsaved, step.left.SamplesUnsaved, other.SamplesUnsaved)};
  SetOutsideFields(state_, merged);
  SetOutsideFields(step.other, now);
  step.left = merged;
  step.openValueEdit.reset();

  std::vector<gfx::Rect> sourceChanges;
  if (step.square) {
    SwapPixels(state_.SrcBitmap, *step.square);
    sourceChanges.push_back(step.square->rect);
  }
  if (step.square || strokesDiffer) RedrawStrokes(sourceChanges);
  port_.SetLabelVisible(StatusLabel::TopBorder, state_.TopDefined);
  port_.SetLabelVisible(StatusLabel::BottomBorder, state_.BottomDefined);
  port_.SetSwatchColour(Swatch::LineColour, state_.LineSwatch);
  port_.SetSwatchColour(Swatch::Background, state_.BackgroundSwatch);
  port_.AxesChanged(state_.Axes);
  ShowKeptCurves();
  ReportColourTest();
}

}  // namespace workspace
