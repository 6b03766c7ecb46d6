// Scan: checks that a band is mapped and colours are picked, completes the borders to the right
// edge, samples every sample column and draws the digitised curve over the picture view.
//
// A line pixel in row y counts as 1 - y / PicHeight, computed in extended precision and rounded
// to float when it is accumulated; a column's value is the mean of its line pixels in the band,
// rounded to float when it is stored in Values.
#include <algorithm>
#include <cmath>
#include <limits>

#include "workspace/workspace.h"

namespace workspace {
namespace {

constexpr const char* kNotMapped = "Area not mapped yet";
constexpr const char* kNoColours = "Click on pointer frame \n to define colors";
constexpr const char* kNoBackground =
    "For new line color \n new background color \n must be defined";

// Sets the window's busy cursor for the lifetime of a scan and puts the default back on every
// way out.
class BusyCursor {
 public:
  explicit BusyCursor(WindowPort& port) : port_(port) { port_.SetBusyCursor(true); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { port_.SetBusyCursor(false); }

 private:
  WindowPort& port_;
};

// Every column from lastX to the right edge takes the last row. Only entries the array has are
// written.
void CompleteBorder(std::vector<int>& border, int lastX, int lastY) {
  const auto first = static_cast<std::size_t>(std::max(lastX, 0));
  if (first < border.size()) std::fill(border.begin() + first, border.end(), lastY);
}

// The row at which the curve passes for a sample value: PicHeight * (1 - value) in extended
// precision, truncated toward zero, limited to the int range (values from a band reaching far
// outside the picture can lie far outside 0 ... 1).
int CurveRow(int picHeight, float value) {
  const long double row =
      std::trunc(static_cast<long double>(picHeight) * (1.0L - static_cast<long double>(value)));
  constexpr long double lo = std::numeric_limits<int>::min();
  constexpr long double hi = std::numeric_limits<int>::max();
  return row <= lo   ? std::numeric_limits<int>::min()
         : row >= hi ? std::numeric_limits<int>::max()
                     : static_cast<int>(row);
}

}  // namespace

void Workspace::Scan1Click() {
  const BusyCursor busy(port_);
  const char* message = !(state_.TopDefined && state_.BottomDefined) ? kNotMapped
                        : state_.NoColors                            ? kNoColours
                        : state_.NeedBackground                      ? kNoBackground
                                                                     : nullptr;
  if (message != nullptr) {
    port_.ShowMessage(message);
    return;
  }

  CompleteBorder(state_.TopBorder, state_.TopLastX, state_.TopLastY);
  CompleteBorder(state_.BottomBorder, state_.BottomLastX, state_.BottomLastY);
  // Redrawn without a report of its own: the one report after the curve tells the view about the
  // dropped tiles and the curve's strips together.
  displayCanvas_.Draw(0, 0, state_.SrcBitmap);
  ScanAllColumns();

  displayCanvas_.MoveTo(0, 0);
  displayCanvas_.SetPenWidth(kCurvePenWidth);
  displayCanvas_.SetPenColour(gfx::clLime);
  for (int i = 1; i < state_.SampleCount; ++i)
    displayCanvas_.LineTo(i * state_.StepX,
                          CurveRow(state_.PicHeight, state_.Values[static_cast<std::size_t>(i)]));
  state_.ScannedSinceLoad = true;
  // A picture without columns has no samples to lose (and none that Save would write).
  state_.SamplesUnsaved = state_.SampleCount > 0;
  port_.SetLabelVisible(StatusLabel::ReadyToSave, true);
  ReportDisplayChanges();
}

void Workspace::ScanAllColumns() {
  for (int i = 1; i < state_.SampleCount; ++i)
    state_.Values[static_cast<std::size_t>(i)] = static_cast<float>(SampleColumn(i * state_.StepX));
}

long double Workspace::SampleColumn(int x) {
  state_.Accum.Restart();
  const int top = state_.TopBorder[static_cast<std::size_t>(x)];
  const int bottom = state_.BottomBorder[static_cast<std::size_t>(x)];
  const long double height = state_.PicHeight;
  for (int y = top; y < bottom; ++y) {
    if (IsLinePixel(x, y, state_.SrcBitmap, state_.LineR, state_.LineG, state_.LineB,
                    state_.Threshold))
      state_.Accum.Accumulate(static_cast<float>(1.0L - static_cast<long double>(y) / height));
  }
  return state_.Accum.Mean();
}

}  // namespace workspace
