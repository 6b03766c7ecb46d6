// Scan: checks that a band is mapped and colours are picked, completes the borders to the right
// edge, samples every sample column and draws the digitised curve over the picture view.
//
// The arithmetic (a column's value, the row a value is drawn at) is scan::SampleColumns (which
// gives every column what scan::SampleColumn gives it) and scan::CurveRow; a column's value is
// rounded to float here, where it is stored in Values.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "scan/column_sample.h"
#include "scan/curve_row.h"
#include "workspace/sample_span.h"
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

}  // namespace

void Workspace::Scan1Click() {
  const HistoryStep step(*this);
  const BusyCursor busy(port_);
  const char* message =
      !(state_.TopDefined && state_.BottomDefined) ? kNotMapped : MissingColoursMessage();
  if (message != nullptr) {
    port_.ShowMessage(message);
    return;
  }

  CompleteBorder(state_.TopBorder, state_.TopLastX, state_.TopLastY);
  CompleteBorder(state_.BottomBorder, state_.BottomLastX, state_.BottomLastY);
  // Redrawn without a report of its own: the one report after the curve tells the view about the
  // dropped tiles and the curve's strips together.
  ClearDisplayCopy();
  ScanAllColumns();

  displayCanvas_.MoveTo(0, 0);
  displayCanvas_.SetPenWidth(kCurvePenWidth);
  displayCanvas_.SetPenColour(gfx::clLime);
  for (int i = 1; i < state_.SampleCount; ++i)
    DisplayLineTo(i * state_.StepX,
                  scan::CurveRow(state_.PicHeight, state_.Values[static_cast<std::size_t>(i)]));
  state_.ScannedSinceLoad = true;
  state_.ScanKept = false;
  state_.ScannedSpan = ExportedSamples(state_);
  state_.ScannedColour = gfx::MakeColour(state_.LineR, state_.LineG, state_.LineB);
  // A picture without columns has no samples to lose (and none that Save would write).
  state_.SamplesUnsaved = state_.SampleCount > 0;
  port_.SetLabelVisible(StatusLabel::ReadyToSave, true);
  ReportDisplayChanges();
}

const char* Workspace::MissingColoursMessage() const {
  return state_.NoColors ? kNoColours : state_.NeedBackground ? kNoBackground : nullptr;
}

void Workspace::ScanAllColumns() {
  if (state_.SampleCount < 2) return;
  // Sampled in one pass over the picture; each column comes out as SampleColumn gives it, and
  // Accum is left holding the last column, as sampling them one by one leaves it.
  const auto count = static_cast<std::size_t>(state_.SampleCount - 1);
  std::vector<scan::ColumnBand> bands(count);
  for (std::size_t k = 0; k < count; ++k) bands[k] = BandOf(static_cast<int>(k + 1) * state_.StepX);
  std::vector<scan::Sectr> accums(count);
  scan::SampleColumns(accums, state_.SrcBitmap, state_.PicHeight, bands, LineTest());
  for (std::size_t k = 0; k < count; ++k)
    state_.Values[k + 1] = static_cast<float>(accums[k].Mean());
  state_.Accum = accums.back();
}

long double Workspace::SampleColumn(int x) {
  return scan::SampleColumn(state_.Accum, state_.SrcBitmap, state_.PicHeight, BandOf(x),
                            LineTest());
}

}  // namespace workspace
