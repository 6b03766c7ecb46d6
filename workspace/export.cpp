// Export CSV and Copy: the samples of the last scan within the borders' drawn columns (see
// sample_span.h) as a table, in the axes' units once the axes are calibrated, in picture
// coordinates while nothing of a calibration is begun.
//
// With curves kept, the table holds them all, numbered in the order kept, and the last scan
// after them unless it is the last one kept.
//
// Both refuse before a scan of the current picture and while a begun calibration is incomplete
// or invalid, showing why; nothing changes then, and nothing changes when the file cannot be
// written.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "workspace/sample_span.h"
#include "workspace/sample_table.h"
#include "workspace/text_file.h"
#include "workspace/workspace.h"

namespace workspace {
std::optional<std::string> Workspace::SamplesAsTable(const TableFormat& format) {
  if (!state_.ScannedSinceLoad) {
    port_.ShowMessage(kScanFirst);
    return std::nullopt;
  }
  std::optional<AxesMap> map;
  if (state_.Axes.Begun()) {
    AxesCheck check = CheckAxes(state_.Axes);
    if (!check.map) {
      port_.ShowMessage(check.failure);
      return std::nullopt;
    }
    map = *check.map;
  }
  const AxesMap* const axesMap = map ? &*map : nullptr;
  const SampleSpan span = state_.ScannedSpan;
  const CurveSamples scanned{span.first, std::span(state_.Values).subspan(span.first, span.Size())};
  if (state_.KeptCurves.empty())
    return SampleTable(state_.StepX, state_.PicHeight, scanned, axesMap, format);
  std::vector<CurveSamples> curves;
  for (const KeptCurve& kept : state_.KeptCurves) curves.push_back({kept.FirstSample, kept.Values});
  if (!state_.ScanKept) curves.push_back(scanned);
  return CurvesTable(state_.StepX, state_.PicHeight, curves, axesMap, format);
}

void Workspace::ExportCsv1Click() {
  const std::optional<std::string> table = SamplesAsTable({',', "."});
  if (!table) return;
  const std::optional<std::string> path = port_.RunExportDialog();
  if (!path) return;
  WriteTextFile(*path, *table);
  state_.SamplesUnsaved = false;
}

void Workspace::Copy1Click() {
  const std::string separator = port_.DecimalSeparator();
  const std::optional<std::string> table = SamplesAsTable({'\t', separator});
  if (!table) return;
  port_.SetClipboardText(*table);
  state_.SamplesUnsaved = false;
}

}  // namespace workspace
